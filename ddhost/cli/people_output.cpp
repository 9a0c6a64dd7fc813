// Control characters escaped on their way to a terminal.
#include "people_output.hpp"

#include <cstdio>

#include "ddhost/session.hpp"
#include "hart/status.hpp"

namespace ddhost::cli {

namespace {

bool IsControl(unsigned char c) {
  // Line feed and tab pass through; all other bytes below 0x20, and DEL, are escaped.
  return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
}

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A C1 control arrives in UTF-8 as 0xC2 followed by 0x80-0x9F and is written as the escape of
    // its second byte, so C2 9B gives "\x9B". A 0xC2 as the last byte passes through as it is.
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        out += Hex(next);
        ++i;
        continue;
      }
    }
    out += IsControl(c) ? Hex(c) : std::string(1, static_cast<char>(c));
  }
  return out;
}

bool EscapingBuffer::Put(std::string_view text) {
  return target_->sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
         static_cast<std::streamsize>(text.size());
}

EscapingBuffer::int_type EscapingBuffer::overflow(int_type c) {
  // EOF is answered with a value other than EOF, which the stream takes as success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const auto byte = static_cast<unsigned char>(traits_type::to_char_type(c));
  // A held 0xC2 is settled by this byte: with a C1 byte the pair becomes one escape. Otherwise the
  // held byte is written, and this byte then goes through the usual checks.
  if (lead_pending_) {
    lead_pending_ = false;
    if (byte >= 0x80 && byte <= 0x9F) return Put(Hex(byte)) ? c : traits_type::eof();
    if (!Put("\xC2")) return traits_type::eof();
  }
  // 0xC2 is held back until the next byte shows whether it starts a C1 control.
  if (byte == 0xC2) {
    lead_pending_ = true;
    return c;
  }
  if (IsControl(byte)) return Put(Hex(byte)) ? c : traits_type::eof();
  // A failed write to the target is passed on as EOF, so the stream sets its error state.
  return traits_type::eq_int_type(target_->sputc(static_cast<char>(byte)), traits_type::eof())
             ? traits_type::eof()
             : c;
}

int EscapingBuffer::sync() {
  return target_->pubsync();
}

std::vector<SetStatusBit> SetDeviceStatusBits(const HostVariableItem& status, std::int64_t bits,
                                              std::string_view section) {
  std::vector<SetStatusBit> set;
  for (const hart::StatusBitName& bit : hart::kDeviceStatusBits) {
    // Bits are listed in the order of hart::kDeviceStatusBits, and only those set in `bits`.
    if ((bits & bit.mask) == 0) continue;
    std::string text;
    if (const Ref<HostVariableType>& type = status.type()) {
      for (const auto& [mask, entry] : type->bit_entries()) {
        // The component's entry is matched by mask; if several match, the last one's text is kept.
        if (mask == bit.mask && entry && entry->description()) {
          text = RenderText(*entry->description(), section);
        }
      }
    }
    set.push_back({bit.name, bit.mask, std::move(text)});
  }
  return set;
}

std::string DeviceStatusBits(const HostVariableItem& status, std::int64_t bits,
                             std::string_view section) {
  std::string text;
  for (const SetStatusBit& bit : SetDeviceStatusBits(status, bits, section)) {
    // Bits are joined by "; ", each as its name followed by ": " and its text where one exists.
    if (!text.empty()) text += "; ";
    text += bit.name;
    if (!bit.text.empty()) text += ": " + bit.text;
  }
  return text.empty() ? "no status bit set" : text;
}

}  // namespace ddhost::cli
