#include "data/data_store.h"

#include <cstdint>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace quelt::data {

namespace {

// About 30 MB in all.
struct Storage {
  ChannelBlock nullData, QUELTdata, filteredData, croppedData, decimData, diffData, normData,
      compData, myData;
  RawColumns colData;
  WorkingStorage working;
};

// On 2 MB pages where the system offers them: touching 30 MB of fresh 4 KB pages costs
// thousands of page faults, more than a whole analysis.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kStorageBytes = (sizeof(Storage) + kHugePage - 1) / kHugePage * kHugePage;

// Fresh anonymous pages at `at` (anywhere when null): the system hands them out zeroed as they
// are first touched, so nothing is written and untouched parts of the store cost nothing.
void* mapZeroed(void* at, std::size_t bytes) {
  const int fixed = at != nullptr ? MAP_FIXED : 0;
  void* raw = mmap(at, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | fixed, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  return raw;
}

Storage& storage() {
  // A command that only prints its version touches none of it. Kept for the whole run.
  static Storage* const instance = [] {
    const auto address =
        reinterpret_cast<std::uintptr_t>(mapZeroed(nullptr, kStorageBytes + kHugePage));
    void* aligned = reinterpret_cast<void*>((address + kHugePage - 1) / kHugePage * kHugePage);
    madvise(aligned, kStorageBytes, MADV_HUGEPAGE);
    return new (aligned) Storage; // trivial: default initialisation writes nothing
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
WorkingStorage& workingStorage = storage().working;

std::array<std::int32_t, kMapEntries> dataLoc{};
std::array<std::int32_t, kMapEntries> hasData{};
std::int32_t cols = 0;
std::int32_t negCols = 0;
double intTime = 0;
double timeBase = 0;
std::string QUELTfilename;
std::string NEGfilename;
Run loadedRun;

void resetDataStore() {
  // The same addresses, new zero pages: clearing 30 MB by hand would touch every page.
  void* at = &storage();
  mapZeroed(at, kStorageBytes);
  madvise(at, kStorageBytes, MADV_HUGEPAGE);
  dataLoc.fill(0);
  hasData.fill(0);
  cols = 0;
  negCols = 0;
  intTime = 0;
  timeBase = 0;
  QUELTfilename.clear();
  NEGfilename.clear();
  loadedRun = Run{};
}

} // namespace quelt::data
