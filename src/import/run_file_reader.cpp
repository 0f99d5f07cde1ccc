#include "import/run_file_reader.h"

#include "files/reading.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unistd.h>

namespace quelt::importing {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The shape of a decimal number, checked before it is converted. decimalExponent is the power of
// ten of its first significant digit, which tells an underflow from an overflow when the
// conversion reports the value out of range.
struct DecimalShape {
  bool valid = false;
  bool allZero = true;
  long long decimalExponent = 0;
};

DecimalShape shapeOf(std::string_view text) {
  DecimalShape shape;
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  long long integerDigits = 0;        // significant digits before the point
  long long leadingFractionZeros = 0; // zeros after the point before the first significant digit
  std::size_t digits = 0;
  for (; i < n && isDigit(text[i]); ++i, ++digits) {
    if (text[i] != '0') shape.allZero = false;
    if (!shape.allZero) ++integerDigits;
  }
  if (i < n && text[i] == '.') {
    ++i;
    for (; i < n && isDigit(text[i]); ++i, ++digits) {
      if (shape.allZero && text[i] == '0') ++leadingFractionZeros;
      if (text[i] != '0') shape.allZero = false;
    }
  }
  if (digits == 0) return shape;
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == n || !isDigit(text[i])) return shape;
    for (; i < n && isDigit(text[i]); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
    if (negative) exponent = -exponent;
  }
  if (i != n) return shape;
  shape.valid = true;
  shape.decimalExponent =
      integerDigits > 0 ? exponent + integerDigits - 1 : exponent - leadingFractionZeros - 1;
  return shape;
}

constexpr std::ptrdiff_t kMaxPlainDigits = 15;
constexpr double kPowersOfTen[kMaxPlainDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Plain decimals without exponent and with at most 15 digits, the usual field of a run file, in
// one pass: the digits form an integer below 2^53 and the power of ten is exact, so the one
// division rounds correctly, as the general conversion does. Anything else is left to it.
bool convertPlainDecimal(std::string_view text, double& value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long digits = 0;
  int totalDigits = 0;
  int fractionDigits = 0;
  for (; i < n && isDigit(text[i]); ++i) {
    if (++totalDigits > kMaxPlainDigits) return false;
    digits = digits * 10 + (text[i] - '0');
  }
  if (i < n && text[i] == '.') {
    for (++i; i < n && isDigit(text[i]); ++i, ++fractionDigits) {
      if (++totalDigits > kMaxPlainDigits) return false;
      digits = digits * 10 + (text[i] - '0');
    }
  }
  if (i != n || totalDigits == 0) return false;
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
  value = negative ? -magnitude : magnitude;
  return true;
}

// What convertPlainDecimal computes from its digits; a whole number needs no division by one.
inline double plainValue(std::uint64_t digits, std::ptrdiff_t fractionDigits, bool negative) {
  double magnitude = static_cast<double>(static_cast<std::int64_t>(digits));
  if (fractionDigits != 0) magnitude /= kPowersOfTen[static_cast<std::size_t>(fractionDigits)];
  return negative ? -magnitude : magnitude;
}

// The same plain decimals read in place from a line, in the one pass that also finds where the
// field ends: blanks, an optional sign, at most 15 digits with an optional decimal point, blanks,
// then a comma or the end of the line. The value is the very division convertPlainDecimal makes.
// On success from is left at that comma or end; anything else is left to the general path.
inline bool readPlainField(const char*& from, const char* end, double& value) {
  const char* at = from;
  while (at != end && isBlank(*at))
    ++at;
  bool negative = false;
  if (at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  std::uint64_t digits = 0; // wraps only for more digits than are taken here
  const char* const integerStart = at;
  while (at != end && isDigit(*at))
    digits = digits * 10 + static_cast<unsigned char>(*at++ - '0');
  std::ptrdiff_t allDigits = at - integerStart;
  std::ptrdiff_t fractionDigits = 0;
  if (at != end && *at == '.') {
    const char* const fractionStart = ++at;
    while (at != end && isDigit(*at))
      digits = digits * 10 + static_cast<unsigned char>(*at++ - '0');
    fractionDigits = at - fractionStart;
    allDigits += fractionDigits;
  }
  if (allDigits == 0 || allDigits > kMaxPlainDigits) return false;
  while (at != end && isBlank(*at))
    ++at;
  if (at != end && *at != ',') return false;
  value = plainValue(digits, fractionDigits, negative);
  from = at;
  return true;
}

// Eight digit characters, the first in the lowest byte, as their number; bytes of value zero
// count as leading zeros.
inline std::uint64_t eightDigits(std::uint64_t text) {
  text = ((text & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
  text = ((text & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  return ((text & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
}

inline std::uint64_t eightBytesAt(const char* text) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, text, sizeof bytes);
  return bytes;
}

// What the characters of up to 64 bytes are: bit i stands for byte i.
struct CharacterMasks {
  std::uint64_t plain = 0;  // digits, decimal points and commas
  std::uint64_t points = 0; // decimal points
  std::uint64_t commas = 0;
  std::uint64_t feeds = 0; // line feeds
};

#if defined(__SSE2__)
inline constexpr bool kWholeLines = true;

// Sixteen bytes at a time, windows of them from text on.
template <int windows>
inline CharacterMasks classify(const char* text) {
  CharacterMasks masks;
  const auto bitsOf = [](__m128i bytes) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
  };
  for (int w = 0; w < windows; ++w) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * w));
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    const __m128i point = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
    const __m128i comma = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','));
    const __m128i feed = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
    masks.plain |= bitsOf(_mm_or_si128(digit, _mm_or_si128(point, comma))) << (16 * w);
    masks.points |= bitsOf(point) << (16 * w);
    masks.commas |= bitsOf(comma) << (16 * w);
    masks.feeds |= bitsOf(feed) << (16 * w);
  }
  return masks;
}
#else
inline constexpr bool kWholeLines = false;

template <int windows>
inline CharacterMasks classify(const char*) {
  return {};
}
#endif

// The lowest count bits (count below 64).
inline std::uint64_t lowBits(std::size_t count) {
  return (std::uint64_t{1} << count) - 1;
}

// How far a line was read: the numbers so far and where the next field starts, or done.
struct LineProgress {
  int count = 0;
  std::size_t next = 0;
  bool done = false;
};

// A plain field and where it lies in its line. Eight digits or fewer, at least one of them
// before any point (the usual field): the bytes from start shifted to the top of eight bytes,
// moved down to make room for the fraction digits shifted in after them; the bytes below read
// as leading zeros. Otherwise eight digits at a time from wherever they lie around the point.
struct PlainField {
  std::uint8_t start = 0;
  std::uint8_t fractionStart = 0;
  std::uint8_t wholeDigits = 0;
  std::uint8_t fractionDigits = 0;
  // The usual field's eight digit bytes without a branch: the shifts above as counts, and a
  // fraction that is absent masked away rather than shifted out of range.
  std::uint8_t wholeUp = 0;
  std::uint8_t wholeDown = 0;
  std::uint8_t fractionUp = 0;
  std::uint64_t fractionMask = 0;

  static PlainField at(std::size_t start, std::size_t wholeDigits, std::size_t point,
                       std::size_t fractionDigits) {
    PlainField field;
    field.start = static_cast<std::uint8_t>(start);
    field.fractionStart = static_cast<std::uint8_t>(fractionDigits != 0 ? point + 1 : start);
    field.wholeDigits = static_cast<std::uint8_t>(wholeDigits);
    field.fractionDigits = static_cast<std::uint8_t>(fractionDigits);
    if (field.usual()) {
      field.wholeUp = static_cast<std::uint8_t>(8 * (8 - wholeDigits));
      field.wholeDown = static_cast<std::uint8_t>(8 * fractionDigits);
      field.fractionUp =
          static_cast<std::uint8_t>(fractionDigits != 0 ? 8 * (8 - fractionDigits) : 0);
      field.fractionMask = fractionDigits != 0 ? ~std::uint64_t{0} : 0;
    }
    return field;
  }

  bool usual() const { return wholeDigits != 0 && std::size_t{wholeDigits} + fractionDigits <= 8; }

  // The usual field's digits as eightDigits takes them.
  std::uint64_t eightDigitBytes(const char* line) const {
    return ((eightBytesAt(line + start) << wholeUp) >> wholeDown) |
           ((eightBytesAt(line + fractionStart) << fractionUp) & fractionMask);
  }

  double read(const char* line) const {
    const std::size_t digitCount = std::size_t{wholeDigits} + fractionDigits;
    std::uint64_t number = 0;
    if (usual()) {
      number = eightDigits(eightDigitBytes(line));
    } else {
      // Eight digits from digit index first on: those before the point from the field's start,
      // those after it from one byte further.
      const auto eightFrom = [&](std::size_t first) {
        const std::size_t before =
            std::min<std::size_t>(wholeDigits - std::min<std::size_t>(wholeDigits, first), 8);
        const std::uint64_t keep = ((std::uint64_t{1} << (4 * before)) << (4 * before)) - 1;
        return (eightBytesAt(line + start + first) & keep) |
               (eightBytesAt(line + start + first + 1) & ~keep);
      };
      number = digitCount <= 8 ? eightDigits(eightFrom(0) << (8 * (8 - digitCount)))
                               : eightDigits(eightFrom(0) << (8 * (16 - digitCount))) * 100000000 +
                                     eightDigits(eightFrom(digitCount - 8));
    }
    return plainValue(number, fractionDigits, false);
  }
};

// The layout of a plain line: where its commas and points are, which fixes every field. Lines of a
// run mostly repeat the layout of the line before, and such a line needs no more than its fields
// read where they are.
struct LineShape {
  std::size_t length = 64; // no line yet: only lines shorter than 64 characters have a layout
  std::uint64_t commas = 0;
  std::uint64_t points = 0;
  int count = 0;
  std::array<PlainField, kMaxFields> fields{};

  bool fits(std::size_t lineLength, const CharacterMasks& masks) const {
    const std::uint64_t inLine = (std::uint64_t{1} << lineLength) - 1;
    return lineLength == length && (masks.plain & inLine) == inLine &&
           (masks.commas & inLine) == commas && (masks.points & inLine) == points;
  }
  int read(const char* line, std::span<double, kMaxFields> values) const {
    for (int f = 0; f < count; ++f)
      values[static_cast<std::size_t>(f)] = fields[static_cast<std::size_t>(f)].read(line);
    return count;
  }

  // Whether every field is a usual one, so the line converts four fields at a time.
  bool allUsual() const {
    return std::all_of(fields.begin(), fields.begin() + count,
                       [](const PlainField& field) { return field.usual(); });
  }
};

#if defined(__SSE2__)
// Four usual fields' digit bytes (two to a register) as four whole numbers: digit pairs, then
// groups of four, then of eight, each step one multiply-add of neighbouring lanes.
inline __m128i fourNumbers(__m128i first, __m128i second) {
  const __m128i digitValues = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();
  const __m128i tens = _mm_set1_epi32(0x0001'000A);         // 16-bit lanes 10, 1
  const __m128i hundreds = _mm_set1_epi32(0x0001'0064);     // 100, 1
  const __m128i tenThousands = _mm_set1_epi32(0x0001'2710); // 10000, 1
  const auto fours = [&](__m128i bytes) {
    bytes = _mm_and_si128(bytes, digitValues);
    const __m128i pairsLow = _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), tens);
    const __m128i pairsHigh = _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), tens);
    return _mm_madd_epi16(_mm_packs_epi32(pairsLow, pairsHigh), hundreds);
  };
  return _mm_madd_epi16(_mm_packs_epi32(fours(first), fours(second)), tenThousands);
}

// A line of usual fields in the layout of shape, stored straight into the columns: four fields
// at a time, each the very division plainValue makes. The fields with decimals go first, so that
// one packed division serves two of them and lanes of whole numbers need none. Lanes past the
// line's fields read harmless bytes of the line and are not stored.
class LaneReader {
public:
  void prepare(const LineShape& shape, double* const* columns) {
    count_ = static_cast<std::size_t>(shape.count);
    std::size_t lane = 0;
    for (const bool decimals : {true, false})
      for (std::size_t f = 0; f < count_; ++f)
        if ((shape.fields[f].fractionDigits != 0) == decimals) {
          fields_[lane] = shape.fields[f];
          columns_[lane] = columns[f];
          powers_[lane] = kPowersOfTen[shape.fields[f].fractionDigits];
          ++lane;
        }
    for (; lane < fields_.size(); ++lane) {
      fields_[lane] = PlainField{};
      powers_[lane] = 1.0;
    }
    for (std::size_t pair = 0; pair < divides_.size(); ++pair)
      divides_[pair] = powers_[2 * pair] != 1.0 || powers_[2 * pair + 1] != 1.0;
  }

  // The line the layout was taken from, its line feed included, as a pattern for the lines that
  // follow: its other characters where they are, any digit where it has one. A line that matches
  // has the very layout, without its characters being sorted out one by one.
  void takePattern(const char* line, std::size_t bytes) {
    patternBytes_ = bytes <= pattern_.size() ? bytes : 0;
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
      const bool digit = i < patternBytes_ && isDigit(line[i]);
      pattern_[i] = digit ? '0' : line[i];
      digitRange_[i] = digit ? 9 : 0;
    }
  }
  // How many bytes the line at text takes when it matches the pattern (available bytes of it may
  // be read, and 32 at least are readable), or 0.
  std::size_t matchPattern(const char* text, std::size_t available) const {
    if (patternBytes_ == 0 || available < patternBytes_) return 0;
    std::uint64_t matches = 0;
    for (std::size_t w = 0; w < pattern_.size(); w += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + w));
      const __m128i offset = _mm_sub_epi8(
          bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern_.data() + w)));
      const __m128i range =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(digitRange_.data() + w));
      matches |= static_cast<std::uint64_t>(static_cast<unsigned>(
                     _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, range), offset))))
                 << w;
    }
    const std::uint64_t wanted = lowBits(patternBytes_);
    return (matches & wanted) == wanted ? patternBytes_ : 0;
  }

  void store(const char* line, std::size_t row) const {
    for (std::size_t f = 0; f < count_; f += 4) {
      const __m128i numbers = fourNumbers(bytesOf(line, f), bytesOf(line, f + 2));
      const __m128d low = valuesOf(_mm_cvtepi32_pd(numbers), f);
      const __m128d high = valuesOf(_mm_cvtepi32_pd(_mm_shuffle_epi32(numbers, 0xEE)), f + 2);
      _mm_storel_pd(columns_[f] + row, low);
      if (f + 1 < count_) _mm_storeh_pd(columns_[f + 1] + row, low);
      if (f + 2 < count_) _mm_storel_pd(columns_[f + 2] + row, high);
      if (f + 3 < count_) _mm_storeh_pd(columns_[f + 3] + row, high);
    }
  }

private:
  __m128i bytesOf(const char* line, std::size_t f) const {
    return _mm_set_epi64x(static_cast<long long>(fields_[f + 1].eightDigitBytes(line)),
                          static_cast<long long>(fields_[f].eightDigitBytes(line)));
  }
  __m128d valuesOf(__m128d numbers, std::size_t f) const {
    return divides_[f / 2] ? _mm_div_pd(numbers, _mm_loadu_pd(&powers_[f])) : numbers;
  }

  std::size_t count_ = 0;
  std::array<PlainField, kMaxFields> fields_{};
  std::array<double*, kMaxFields> columns_{};
  std::array<double, kMaxFields> powers_{};
  std::array<bool, kMaxFields / 2> divides_{};
  std::size_t patternBytes_ = 0; // none
  std::array<char, 32> pattern_{};
  std::array<char, 32> digitRange_{};
};
#endif

// The usual line of a run file: nothing but digits, decimal points and commas, fewer than 64
// characters, every field a plain decimal of at most 15 digits. Such a line is read from the
// masks of its characters, without a loop over them, and its fields convert independently of
// each other, eight digits at a time. The values are the very divisions convertPlainDecimal
// makes. At the first field that is anything else, or when the line holds other characters,
// the progress so far is handed back for the field-by-field reading, which reads that field in
// full. masks must cover the line (bits past it may be anything), and memory up to line + 80
// must be readable. A line read in full this way leaves its layout in shape.
inline LineProgress readPlainLine(const char* line, std::size_t length, const CharacterMasks& masks,
                                  std::span<double, kMaxFields> values, LineShape* shape) {
  LineProgress progress;
  if (length > 63) return progress;
  const std::uint64_t inLine = (std::uint64_t{1} << length) - 1;
  if ((masks.plain & inLine) != inLine) return progress;
  // The end of the line ends the last field; no point is found past the line.
  std::uint64_t commas = (masks.commas & inLine) | (std::uint64_t{1} << length);
  std::uint64_t points = (masks.points & inLine) | (std::uint64_t{1} << 63);
  std::array<PlainField, kMaxFields> fields;
  std::size_t start = 0;
  for (;;) {
    const auto end = static_cast<std::size_t>(std::countr_zero(commas));
    const auto point = static_cast<std::size_t>(std::countr_zero(points));
    const bool hasPoint = point < end;
    if (hasPoint) points &= points - 1;
    const std::size_t wholeDigits = (hasPoint ? point : end) - start;
    const std::size_t fractionDigits = hasPoint ? end - point - 1 : 0;
    const std::size_t digitCount = wholeDigits + fractionDigits;
    if (static_cast<std::size_t>(std::countr_zero(points)) < end || digitCount == 0 ||
        digitCount > kMaxPlainDigits) {
      progress.next = start;
      return progress;
    }
    const auto f = static_cast<std::size_t>(progress.count);
    fields[f] = PlainField::at(start, wholeDigits, point, fractionDigits);
    values[f] = fields[f].read(line);
    ++progress.count;
    if (end == length || progress.count == kMaxFields) break;
    commas &= commas - 1;
    start = end + 1;
  }
  progress.done = true;
  if (shape != nullptr) {
    shape->length = length;
    shape->commas = masks.commas & inLine;
    shape->points = masks.points & inLine;
    shape->count = progress.count;
    shape->fields = fields;
  }
  return progress;
}

// A line that lies whole in a chunk: the carriage return before its line feed goes, and so does
// everything past its 255th character. (A carriage return dropped from a longer line changes
// nothing: the line is cut shorter still.)
std::string_view withoutLineEnd(const char* text, std::size_t length) {
  if (length > 0 && text[length - 1] == '\r') --length;
  return {text, std::min(length, kMaxLineLength)};
}

} // namespace

bool parseNumberField(std::string_view field, double& value) {
  const std::string_view text = trimBlanks(field);
  if (convertPlainDecimal(text, value)) return true;
  const DecimalShape shape = shapeOf(text);
  if (!shape.valid) return false;
  // The conversion takes no leading plus sign.
  const std::string_view digits = text.front() == '+' ? text.substr(1) : text;
  double converted = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), converted);
  if (end != digits.data() + digits.size()) return false;
  if (error == std::errc::result_out_of_range) {
    // Too small to hold reads as zero; too large is no finite number.
    if (shape.allZero || shape.decimalExponent >= 0) return false;
    converted = 0.0;
  } else if (error != std::errc()) {
    return false;
  }
  if (!std::isfinite(converted)) return false;
  value = converted;
  return true;
}

namespace {

// How far past the start of a line readPlainLine reads.
constexpr std::size_t kPlainLineRoom = 80;

// The fields of a line from field number count on, one by one.
int readFieldByField(const char* at, const char* end, int count,
                     std::span<double, kMaxFields> values) {
  while (count < kMaxFields) {
    double& value = values[static_cast<std::size_t>(count)];
    if (!readPlainField(at, end, value)) {
      const std::string_view rest(at, static_cast<std::size_t>(end - at));
      const std::string_view field = rest.substr(0, rest.find(','));
      if (!parseNumberField(field, value)) break;
      at += field.size();
    }
    ++count;
    if (at == end) break;
    ++at; // the comma
  }
  return count;
}

int readNumbers(const char* line, std::size_t length, const CharacterMasks& masks,
                std::span<double, kMaxFields> values, LineShape* shape) {
  const LineProgress progress = readPlainLine(line, length, masks, values, shape);
  if (progress.done) return progress.count;
  return readFieldByField(line + progress.next, line + length, progress.count, values);
}

// A line's numbers; memory up to readable (at least the line's end) may be read.
int readNumbers(std::string_view line, const char* readable, std::span<double, kMaxFields> values) {
  if (kWholeLines && line.size() <= 63 &&
      static_cast<std::size_t>(readable - line.data()) >= kPlainLineRoom)
    return readNumbers(line.data(), line.size(), classify<4>(line.data()), values, nullptr);
  return readFieldByField(line.data(), line.data() + line.size(), 0, values);
}

} // namespace

int parseNumberLine(std::string_view line, std::span<double, kMaxFields> values) {
  return readNumbers(line, line.data() + line.size(), values);
}

std::size_t StreamChunks::read(std::span<char> buffer) {
  if (in_ == nullptr || !in_->good()) return 0;
  in_->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  const std::streamsize got = in_->gcount();
  if (in_->bad() || got <= 0) return 0;
  return static_cast<std::size_t>(got);
}

FileChunks::~FileChunks() {
  close();
}

bool FileChunks::open(const std::string& path) {
  close();
  files::OpenedFile file = files::openForReading(path, kMaxRunFileBytes);
  if (!file.ok()) return false;
  descriptor_ = std::move(file.descriptor);
  unread_ = kMaxRunFileBytes;
  ended_ = false;
  return true;
}

void FileChunks::close() {
  descriptor_.reset();
  ended_ = true;
}

std::size_t FileChunks::read(std::span<char> buffer) {
  if (ended_ || buffer.empty() || unread_ == 0) return 0;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), unread_));
  for (;;) {
    const ssize_t got = ::read(descriptor_.get(), buffer.data(), wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended_ = true;
      return 0;
    }
    unread_ -= static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
  }
}

LineReader::LineReader(ChunkSource& source, std::span<char> buffer)
    : source_(source), buffer_(buffer) {}

LineReader::LineReader(std::istream& in, std::span<char> buffer)
    : stream_(in), source_(stream_), buffer_(buffer) {}

bool LineReader::refill() {
  if (buffer_.empty()) return false;
  const std::size_t got = source_.read(buffer_);
  if (got == 0) return false;
  position_ = 0;
  end_ = got;
  return true;
}

void LineReader::keep(const char* text, std::size_t length) {
  // The first line may carry the byte-order mark in front of its characters.
  const std::size_t limit = kMaxLineLength + 1 + (atStart_ ? kByteOrderMark.size() : 0);
  const std::size_t taken = std::min(limit - std::min(kept_, limit), length);
  std::memcpy(line_ + kept_, text, taken);
  kept_ += taken;
  length_ += length;
}

bool LineReader::next(std::string_view& line) {
  // Most lines lie whole in the chunk at hand and are read in place.
  if (position_ < end_ && !atStart_) {
    const char* start = buffer_.data() + position_;
    const std::size_t available = end_ - position_;
    if (const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available))) {
      const auto length = static_cast<std::size_t>(feed - start);
      position_ += length + 1;
      line = withoutLineEnd(start, length);
      readable_ = buffer_.data() + buffer_.size();
      return true;
    }
  }
  return nextAcrossChunks(line);
}

std::string_view LineReader::restOfChunk(std::size_t room) const {
  if (atStart_ || position_ >= end_ || buffer_.size() - position_ < room) return {};
  return {buffer_.data() + position_, end_ - position_};
}

// A line that runs over the end of a chunk, or the first line with its possible mark: kept in
// the line buffer, up to one character more than a line may have.
bool LineReader::nextAcrossChunks(std::string_view& line) {
  kept_ = 0;
  length_ = 0;
  bool anything = false;
  bool endedByFeed = false;
  for (;;) {
    if (position_ == end_ && !refill()) break;
    anything = true;
    const char* start = buffer_.data() + position_;
    const std::size_t available = end_ - position_;
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available));
    const std::size_t length = feed ? static_cast<std::size_t>(feed - start) : available;
    keep(start, length);
    position_ += length;
    if (feed) {
      ++position_;
      endedByFeed = true;
      break;
    }
  }
  if (!anything) return false; // the last line of a stream may lack its line feed
  const char* text = line_;
  if (atStart_) {
    atStart_ = false;
    if (kept_ >= kByteOrderMark.size() &&
        std::memcmp(line_, kByteOrderMark.data(), kByteOrderMark.size()) == 0) {
      text += kByteOrderMark.size();
      kept_ -= kByteOrderMark.size();
      length_ -= kByteOrderMark.size();
      if (length_ == 0 && !endedByFeed) return false; // nothing but the mark
    }
  }
  // Everything of a line up to 256 characters is kept, so its last character is a carriage
  // return ending the line exactly when the whole line fitted.
  if (length_ == kept_ && kept_ > 0 && text[kept_ - 1] == '\r') --kept_;
  line = std::string_view(text, std::min(kept_, kMaxLineLength));
  readable_ = std::end(line_);
  return true;
}

DataLines readDataLines(ChunkSource& source, int expectedCount, int firstColumn,
                        data::RawColumns& into, std::span<char> buffer) {
  DataLines result;
  LineReader reader(source, buffer);
  std::array<double, kMaxFields> values{};
  LineShape shape;
  // Lines in a remembered layout of usual fields, as many as expected, go straight into the
  // columns; whether the layout is such a one is found once, at its first repeat.
  enum class Lanes { unknown, usable, unusable } lanes [[maybe_unused]] = Lanes::unknown;
#if defined(__SSE2__)
  const bool columnsFit = expectedCount >= 1 && expectedCount <= kMaxFields && firstColumn >= 0 &&
                          firstColumn + expectedCount <= data::kRawColumns;
  std::array<double*, kMaxFields> columns{};
  for (int f = 0; columnsFit && f < expectedCount; ++f)
    columns[static_cast<std::size_t>(f)] =
        into.columns[static_cast<std::size_t>(firstColumn + f)].data();
  LaneReader laneReader;
  // Stores a line of the remembered layout; false at the capacity.
  const auto storeInLanes = [&](const char* line) {
    laneReader.store(line, static_cast<std::size_t>(result.count));
    ++result.count;
    result.reachedCapacity = result.count >= data::kCapacity;
    return !result.reachedCapacity;
  };
#endif
  // Stores a line's numbers when there are as many as expected; false at the capacity.
  const auto take = [&](int count) {
    if (count == expectedCount) {
      for (int f = 0; f < count; ++f)
        into.at(firstColumn + f, result.count) = values[static_cast<std::size_t>(f)];
      ++result.count;
    } else {
      ++result.skippedByCount[static_cast<std::size_t>(std::clamp(count, 0, kMaxFields))];
    }
    result.reachedCapacity = result.count >= data::kCapacity;
    return !result.reachedCapacity;
  };
  for (;;) {
    // The usual line, shorter than 64 characters and whole in the chunk, is found and read from
    // one look at its bytes: 32 of them, or 64 when its line feed is not among the first.
    for (std::string_view rest = reader.restOfChunk(kPlainLineRoom); kWholeLines && !rest.empty();
         rest = reader.restOfChunk(kPlainLineRoom)) {
#if defined(__SSE2__)
      if (lanes == Lanes::usable) {
        if (const std::size_t bytes = laneReader.matchPattern(rest.data(), rest.size())) {
          reader.skip(bytes);
          if (!storeInLanes(rest.data())) return result;
          continue;
        }
      }
#endif
      CharacterMasks masks = classify<2>(rest.data());
      std::uint64_t feeds = masks.feeds & lowBits(std::min<std::size_t>(rest.size(), 32));
      if (feeds == 0 && rest.size() > 32) {
        masks = classify<4>(rest.data());
        feeds = masks.feeds & lowBits(std::min<std::size_t>(rest.size(), 63));
      }
      if (feeds == 0) break;
      auto length = static_cast<std::size_t>(std::countr_zero(feeds));
      const std::size_t lineBytes = length + 1;
      reader.skip(lineBytes);
      if (length > 0 && rest[length - 1] == '\r') --length;
      if (!shape.fits(length, masks)) {
        lanes = Lanes::unknown; // the layout is read afresh and may change
        if (!take(readNumbers(rest.data(), length, masks, values, &shape))) return result;
        continue;
      }
#if defined(__SSE2__)
      if (lanes == Lanes::unknown) {
        lanes = shape.count == expectedCount && shape.allUsual() && columnsFit ? Lanes::usable
                                                                               : Lanes::unusable;
        if (lanes == Lanes::usable) {
          laneReader.prepare(shape, columns.data());
          laneReader.takePattern(rest.data(), lineBytes);
        }
      }
      if (lanes == Lanes::usable) {
        if (!storeInLanes(rest.data())) return result;
        continue;
      }
#endif
      if (!take(shape.read(rest.data(), values))) return result;
    }
    std::string_view line;
    if (!reader.next(line) || !take(readNumbers(line, reader.readableEnd(), values))) break;
  }
  return result;
}

DataLines readDataLines(std::istream& in, int expectedCount, int firstColumn,
                        data::RawColumns& into, std::span<char> buffer) {
  StreamChunks source(in);
  return readDataLines(source, expectedCount, firstColumn, into, buffer);
}

} // namespace quelt::importing
