/* The exports of libportico.so, as a host program declares them. Every function takes the
   parameter block of ParamBlock.h; results are small integer codes. */
#pragma once

#include "portico/ParamBlock.h"

#include <cstdint>

#define ZV_EXPORT __attribute__((visibility("default")))

extern "C" {

ZV_EXPORT int32_t GetInformationAsync(_ZvParamBlock* block);
ZV_EXPORT int32_t GetInformationSync(_ZvParamBlock* block);
ZV_EXPORT void OpenInformation(_ZvParamBlock* block);
ZV_EXPORT int32_t OpenInformationNewArrival(_ZvParamBlock* block);
ZV_EXPORT int32_t GetUpdater(_ZvParamBlock* block);
ZV_EXPORT void OpenMaterialPage(_ZvParamBlock* block);
ZV_EXPORT void OpenShoppingPage(_ZvParamBlock* block);
ZV_EXPORT int32_t DllCanUnloadNow(void);
ZV_EXPORT int32_t DllGetClassObject(const void* classId, const void* interfaceId, void** object);
ZV_EXPORT int32_t DllRegisterServer(void);

}  // extern "C"
