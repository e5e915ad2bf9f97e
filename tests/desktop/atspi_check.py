"""What a screen reader finds of Form1 on the accessibility bus (AT-SPI), read with pyatspi:
the frame named Form1, Button1 with its Press action, Edit1 with its text, ListBox1, and after
a Press the lines of the list. Prints the tree it read; exits 1 naming the first thing missing.
Usage: atspi_check.py APPLICATION_NAME"""
import re
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def text(node):
    try:
        content = node.queryText()
    except NotImplementedError:
        return None
    return content.getText(0, content.characterCount)


def dump(node, depth=0):
    print("  " * depth + f"{node.getRoleName()} {node.name!r} actions={actions(node)} text={text(node)!r}")
    for child in node:
        dump(child, depth + 1)


def find_application(name, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                return application
        time.sleep(0.2)
    fail(f"no application {name!r} on the accessibility bus")


def only(nodes, what):
    if len(nodes) != 1:
        fail(f"{len(nodes)} {what}, expected one")
    return nodes[0]


application = find_application(sys.argv[1])
frame = only([child for child in application if child.getRole() == pyatspi.ROLE_FRAME], "frames")
dump(frame)
if frame.name != "Form1":
    fail(f"the frame is named {frame.name!r}, expected 'Form1'")
controls = list(frame)
button = only([c for c in controls if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == "Button1"],
              "push buttons named Button1")
if "Press" not in actions(button):
    fail(f"Button1 has the actions {actions(button)}, no Press")
edit = only([c for c in controls if c.getRole() == pyatspi.ROLE_TEXT], "text fields")
if text(edit) != "USB":
    fail(f"the edit holds {text(edit)!r}, expected 'USB'")
listbox = only([c for c in controls if c.getRole() == pyatspi.ROLE_LIST], "lists")
if listbox.childCount != 0:
    fail(f"the list has {listbox.childCount} lines before any Press")

action = button.queryAction()
action.doAction(actions(button).index("Press"))
deadline = time.monotonic() + 10
while listbox.childCount == 0 and time.monotonic() < deadline:
    time.sleep(0.1)
lines = [line.name for line in listbox]
print("after Press, the list's lines:", lines)
# The class GUID first, as the listing writes it; the end of the enumeration last.
if not lines or not re.fullmatch(r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}(-[0-9A-F]{2}){8}", lines[0]):
    fail(f"the first line is not the class GUID: {lines[:1]}")
if not lines[-1].startswith("SetupDiEnumDeviceInfo:"):
    fail(f"the last line is not the end of the enumeration: {lines[-1:]}")
if any(line.getRole() != pyatspi.ROLE_LIST_ITEM for line in listbox):
    fail("a line of the list is not a list item")
print("PASS")
