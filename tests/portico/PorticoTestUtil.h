// Shared set-up of portico's core tests: a parameter block, a registry in a temporary
// folder, a service context pointed at the stand-in service.
#pragma once

#include "platform/registry.h"
#include "portico/ParamBlock.h"
#include "portico/ServiceContext.h"
#include "tests/portico/ServicePeer.h"

#include <cstring>
#include <memory>
#include <string>

namespace fl::test {

inline _ZvParamBlock MakeBlock(const std::string& code = "R204QV", const std::string& version = "1.2.0.3") {
    _ZvParamBlock block;
    std::memset(&block, 0, sizeof block);
    std::memcpy(block.productCode, code.data(), std::min(code.size(), sizeof block.productCode));
    std::memcpy(block.productVersion, version.data(), std::min(version.size(), sizeof block.productVersion));
    return block;
}

// Options that send both endpoint sets to the peer.
inline portico::PorticoOptions OptionsFor(const ServicePeer& peer, const std::string& extra = {}) {
    return portico::PorticoOptions::Parse("[Server]\nJapaneseHost=" + peer.Host() + "\nOtherHost=" + peer.Host() +
                                          "\nJapaneseWebHost=" + peer.Host() + "\nOtherWebHost=" + peer.Host() +
                                          "\n" + extra);
}

struct ServiceFixture {
    TempDir dir;
    platform::Registry registry{dir / "registry.sqlite3"};
    _ZvParamBlock block = MakeBlock();
    portico::ModuleVersionInfo module{"libportico", "1.0.0.0"};

    std::unique_ptr<portico::ServiceContext> Context(const portico::PorticoOptions& options,
                                                     portico::StringTable table = portico::StringTable::kJapanese) {
        return std::make_unique<portico::ServiceContext>(block, registry, options, table, module);
    }
};

}  // namespace fl::test
