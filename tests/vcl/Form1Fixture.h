// Form1 made once per test process from its embedded layout, put back to its start state after each test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <Form1Lines.h>
#include <QtNative.h>
#include <Unit1.h>

class Form1Test : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        if (Form1 == nullptr)
            Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
    }

    void TearDown() override
    {
        if (Form1 == nullptr)
            return;
        NativeWidget(Form1)->hide();
        Form1->Edit1->SetText("USB");
        Form1->ListBox1->Items->Clear();
    }

    // Shown, exposed and active, so that the mouse and the keyboard reach it as a user's would.
    static void ShowActive()
    {
        QWidget* Window = NativeWidget(Form1);
        Form1->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
        Window->activateWindow();
        // The offscreen platform keeps no activation across hide and show: set it as a window manager would.
        QApplication::setActiveWindow(Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    }

    static std::vector<AnsiString> Lines() { return form1_lines::ListLines(); }

    static QListView* ListView() { return static_cast<QListView*>(NativeWidget(Form1->ListBox1)); }

    // ListBox1's rows as its view shows them, once the event loop has passed on the lines added.
    static QStringList Rows()
    {
        QCoreApplication::processEvents();
        QStringList Shown;
        const QAbstractItemModel* Model = ListView()->model();
        for (int Row = 0; Row < Model->rowCount(); ++Row)
            Shown.append(Model->index(Row, 0).data().toString());
        return Shown;
    }
};
