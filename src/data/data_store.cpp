#include "data/data_store.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace quelt::data {

namespace {

// About 27 MB in all; allocated once, zeroed, and kept for the whole run.
struct Storage {
  ChannelBlock nullData, QUELTdata, filteredData, croppedData, decimData, diffData, normData,
      compData, myData;
  RawColumns colData;
};

// On 2 MB pages where the system offers them: touching 27 MB of fresh 4 KB pages costs
// thousands of page faults, more than a whole analysis.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kStorageBytes = (sizeof(Storage) + kHugePage - 1) / kHugePage * kHugePage;

struct FreeStorage {
  void operator()(Storage* s) const { std::free(s); }
};

Storage& storage() {
  static const std::unique_ptr<Storage, FreeStorage> instance = [] {
    void* memory = std::aligned_alloc(kHugePage, kStorageBytes);
    if (memory == nullptr) throw std::bad_alloc();
    madvise(memory, kStorageBytes, MADV_HUGEPAGE);
    std::memset(memory, 0, sizeof(Storage));
    return std::unique_ptr<Storage, FreeStorage>(static_cast<Storage*>(memory));
  }();
  return *instance;
}

} // namespace

ChannelBlock& nullData = storage().nullData;
ChannelBlock& QUELTdata = storage().QUELTdata;
ChannelBlock& filteredData = storage().filteredData;
ChannelBlock& croppedData = storage().croppedData;
ChannelBlock& decimData = storage().decimData;
ChannelBlock& diffData = storage().diffData;
ChannelBlock& normData = storage().normData;
ChannelBlock& compData = storage().compData;
ChannelBlock& myData = storage().myData;
RawColumns& colData = storage().colData;

std::array<std::int32_t, kMapEntries> dataLoc{};
std::array<std::int32_t, kMapEntries> hasData{};
std::int32_t cols = 0;
std::int32_t negCols = 0;
double intTime = 0;
double timeBase = 0;
std::string QUELTfilename;
std::string NEGfilename;

void resetDataStore() {
  std::memset(&storage(), 0, sizeof(Storage));
  dataLoc.fill(0);
  hasData.fill(0);
  cols = 0;
  negCols = 0;
  intTime = 0;
  timeBase = 0;
  QUELTfilename.clear();
  NEGfilename.clear();
}

} // namespace quelt::data
