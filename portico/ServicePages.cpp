// Service web-page addresses.
#include "portico/ServicePages.h"

namespace fl::portico {

// The material page uses action "sozai". The shopping page uses "order" with the Japanese endpoint
// set and "shopping" otherwise.
std::string ServicePageAddress(ServicePage page, const ServiceContext& context) {
    const char* action = "sozai";
    if (page == ServicePage::kShopping) action = context.Addresses().japanese ? "order" : "shopping";
    const std::string address = "https://" + context.Addresses().webHost +
                                "/software/zelkova/v10/redirect/client/?action=" + action +
                                "&pcode=" + context.ProductCode() + "&pversion=" + context.ProductVersion() +
                                "&licensekey=" + context.AccountKey();
    // The comparison is strict: an address of exactly 512 bytes also gives an empty string.
    return address.size() < kMaxPageAddressBytes ? address : std::string();
}

}  // namespace fl::portico
