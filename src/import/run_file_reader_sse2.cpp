#include "import/run_file_reader_sse2.h"

#include <bit>
#include <cstring>
#include <emmintrin.h>

namespace quelt::importing::sse2 {

namespace {

// At most this many digits make a field the exact conversion takes: below 2^53.
constexpr std::size_t kMaxDigits = 15;

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::uint64_t kIntegerPowersOfTen[] = {1,
                                                 10,
                                                 100,
                                                 1000,
                                                 10000,
                                                 100000,
                                                 1000000,
                                                 10000000,
                                                 100000000,
                                                 1000000000,
                                                 10000000000,
                                                 100000000000,
                                                 1000000000000,
                                                 10000000000000,
                                                 100000000000000,
                                                 1000000000000000};

// Bit i of each mask stands for byte i of the line.
struct CharacterMasks {
  std::uint64_t plain = 0; // digits, decimal points and commas
  std::uint64_t points = 0;
  std::uint64_t commas = 0;
};

// Sixteen bytes at a time, as many as cover the first `length` (at most 64).
CharacterMasks classify(const char* text, std::size_t length) {
  CharacterMasks masks;
  const auto bitsOf = [](__m128i bytes) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
  };
  for (std::size_t w = 0; 16 * w < length; ++w) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * w));
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    const __m128i point = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
    const __m128i comma = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','));
    masks.plain |= bitsOf(_mm_or_si128(digit, _mm_or_si128(point, comma))) << (16 * w);
    masks.points |= bitsOf(point) << (16 * w);
    masks.commas |= bitsOf(comma) << (16 * w);
  }
  return masks;
}

// Eight digit characters, the first in the lowest byte, as their number; bytes of value zero
// count as leading zeros.
std::uint64_t eightDigits(std::uint64_t text) {
  text = ((text & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
  text = ((text & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  return ((text & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
}

// The number the `count` digits at text write, eight at a time: each group's bytes moved to
// the top of eight, the bytes below it read as leading zeros.
std::uint64_t digitsAt(const char* text, std::size_t count) {
  std::uint64_t number = 0;
  while (count > 0) {
    const std::size_t group = std::min<std::size_t>(count, 8);
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
    number = number * kIntegerPowersOfTen[group] + eightDigits(bytes << (8 * (8 - group)));
    text += group;
    count -= group;
  }
  return number;
}

} // namespace

// A field of eight digits or fewer: the bytes before the point from the eight at its start,
// those after it from the eight one byte further on, as one number.
std::uint64_t LineNumbers::oneWordOfDigits(const char* line, const Field& field) {
  std::uint64_t atStart = 0, pastPoint = 0;
  std::memcpy(&atStart, line + field.start, sizeof atStart);
  std::memcpy(&pastPoint, line + field.start + 1, sizeof pastPoint);
  const std::uint64_t bytes = (atStart & field.wholeBytes) | (pastPoint & ~field.wholeBytes);
  const std::size_t count = std::size_t{field.wholeDigits} + field.fractionDigits;
  return eightDigits(bytes << (8 * (8 - count)));
}

int LineNumbers::read(std::string_view line, std::span<double, kMaxFields> values) {
  const std::size_t length = line.size();
  if (length < 64) {
    const CharacterMasks masks = classify(line.data(), length);
    const std::uint64_t inLine = (std::uint64_t{1} << length) - 1;
    if ((masks.plain & inLine) == inLine) {
      const std::uint64_t commas = masks.commas & inLine, points = masks.points & inLine;
      const bool sameLayout =
          length == layout_.length && commas == layout_.commas && points == layout_.points;
      if (sameLayout || takeLayout(length, commas, points)) return readFields(line.data(), values);
    }
  }
  return parseNumberLine(line, values);
}

// The fields between the commas, each of digits with at most one point among them; false, and
// no layout kept, when a field is anything else.
bool LineNumbers::takeLayout(std::size_t length, std::uint64_t commas, std::uint64_t points) {
  layout_ = Layout{};
  Layout layout{length, commas, points, 0, {}};
  // The end of the line ends the last field; no point lies past the line.
  std::uint64_t ends = commas | (std::uint64_t{1} << length);
  std::uint64_t pointsLeft = points | (std::uint64_t{1} << 63);
  std::size_t start = 0;
  while (layout.count < kMaxFields) {
    const auto end = static_cast<std::size_t>(std::countr_zero(ends));
    const auto point = static_cast<std::size_t>(std::countr_zero(pointsLeft));
    const bool hasPoint = point < end;
    if (hasPoint) pointsLeft &= pointsLeft - 1;
    if (static_cast<std::size_t>(std::countr_zero(pointsLeft)) < end) return false; // two points
    Field& field = layout.fields[static_cast<std::size_t>(layout.count)];
    field.start = static_cast<std::uint8_t>(start);
    field.wholeDigits = static_cast<std::uint8_t>((hasPoint ? point : end) - start);
    field.fractionStart = static_cast<std::uint8_t>(hasPoint ? point + 1 : end);
    field.fractionDigits = static_cast<std::uint8_t>(hasPoint ? end - point - 1 : 0);
    const std::size_t digits = std::size_t{field.wholeDigits} + field.fractionDigits;
    if (digits == 0 || digits > kMaxDigits) return false;
    field.fitsOneWord = digits <= 8;
    field.wholeBytes = field.wholeDigits >= 8 ? ~std::uint64_t{0}
                                              : (std::uint64_t{1} << (8 * field.wholeDigits)) - 1;
    ++layout.count;
    if (end == length) break;
    ends &= ends - 1;
    start = end + 1;
  }
  layout_ = layout;
  return true;
}

// The very values parseNumberLine gives: the digits as one integer over the power of ten of
// the fraction, one correctly rounded division (none for a whole number).
int LineNumbers::readFields(const char* line, std::span<double, kMaxFields> values) const {
  for (int f = 0; f < layout_.count; ++f) {
    const Field& field = layout_.fields[static_cast<std::size_t>(f)];
    const std::uint64_t digits =
        field.fitsOneWord ? oneWordOfDigits(line, field)
                          : digitsAt(line + field.start, field.wholeDigits) *
                                    kIntegerPowersOfTen[field.fractionDigits] +
                                digitsAt(line + field.fractionStart, field.fractionDigits);
    const auto number = static_cast<double>(digits);
    values[static_cast<std::size_t>(f)] =
        field.fractionDigits == 0 ? number : number / kPowersOfTen[field.fractionDigits];
  }
  return layout_.count;
}

} // namespace quelt::importing::sse2
