#include "data/data_store.h"

#include <cstring>
#include <memory>

namespace quelt::data {

namespace {

// About 27 MB in all; allocated once, zeroed, and kept for the whole run.
struct Storage {
  ChannelBlock nullData, QUELTdata, filteredData, croppedData, decimData, diffData, normData,
      compData, myData;
  RawColumns colData;
};

Storage& storage() {
  static const std::unique_ptr<Storage> instance = [] {
    auto s = std::make_unique_for_overwrite<Storage>();
    std::memset(s.get(), 0, sizeof(Storage));
    return s;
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
