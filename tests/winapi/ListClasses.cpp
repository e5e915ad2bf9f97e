// Prints every setup class and the devices it lists on this machine, through the setup API calls.
#include <ClassListing.h>
#include <SetupClasses.h>

#include <cstdio>

int main()
{
    for (const winapi::SetupClass& Class : winapi::SetupClasses()) {
        const TClassListing Listing = ListClass(Class.Name.c_str());
        for (const std::string& Line : Listing.Lines)
            std::printf("%s: %s\n", Class.Name.c_str(), Line.c_str());
        if (!Listing.Ok())
            std::printf("%s: %s failed (0x%lX)\n", Class.Name.c_str(), Listing.FailedCall,
                        static_cast<unsigned long>(Listing.Error));
        else if (Listing.Lines.empty() && Class.HasDevices())
            std::printf("%s: (none)\n", Class.Name.c_str());
    }
    return 0;
}
