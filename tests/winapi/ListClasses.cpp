// Prints every setup class and the devices the catalog lists for it on this machine.
#include <CatalogListing.h>
#include <ClassTable.h>

#include <cstdio>

int main()
{
    for (const winapi::SetupClass& Class : winapi::SetupClasses()) {
        const TCatalogListing Listing = ListCatalog(Class.Name.c_str());
        for (const std::string& Line : Listing.Lines)
            std::printf("%s: %s\n", Class.Name.c_str(), Line.c_str());
        if (!Listing.Ok())
            std::printf("%s: failed (0x%lX)\n", Class.Name.c_str(), static_cast<unsigned long>(Listing.Error));
        else if (Listing.Lines.empty() && Class.Rule != nullptr)
            std::printf("%s: (none)\n", Class.Name.c_str());
    }
    return 0;
}
