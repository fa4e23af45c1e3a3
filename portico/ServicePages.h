// The addresses of the service's material and shopping pages for the calling product.
#pragma once

#include "portico/ServiceContext.h"

#include <string>

namespace fl::portico {

enum class ServicePage { kMaterial, kShopping };

// "https://" + web host + the page's path, filled with product code, dotted product
// version and account key, unescaped. Empty when the whole address would not stay below
// 512 bytes.
std::string ServicePageAddress(ServicePage page, const ServiceContext& context);

inline constexpr size_t kMaxPageAddressBytes = 512;

}  // namespace fl::portico
