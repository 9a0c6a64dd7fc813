// The trace replayer: the trace notation read back, and the table of host methods it can call.
#include "trace_replay.hpp"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace ddcbench {

namespace detail {

/// A replay that answered otherwise than the recording; it already names its line.
struct Diverged : ReplayError {
  using ReplayError::ReplayError;
};

/// The live side of a replay: the objects bound to the numbers of the running program.
struct Exec {
  // Indexed by object number: 0 stays empty for null, 1 holds the kernel, 2 the component model, 3
  // the request's object, and 4 onward the objects made or answered during the request. Enter
  // grows it and nothing shrinks it, so slots 1 and 2 survive between requests.
  std::vector<Slot> slots;
  // Set by Enter; Text, Value and Differs read the running program's tables and lines through it.
  const Program* program = nullptr;
  // The running program's slot count, which is how far Leave clears; 0 outside a request.
  std::size_t used = 0;

  // Hands out the slot's own Ref rather than a copy. Throws ReplayError when the slot is empty or
  // holds another interface.
  template <class I>
  Ref<I>& Object(std::int32_t number) {
    if (auto* bound = std::get_if<Ref<I>>(&slots[static_cast<std::size_t>(number)])) return *bound;
    throw ReplayError("#" + std::to_string(number) + " is not bound to a " +
                      std::string(I::kClassName));
  }

  // Move-assigns when the slot already holds this interface, otherwise replaces whatever
  // alternative is there. A result number answered twice in one request therefore overwrites the
  // earlier Ref.
  template <class I>
  void Bind(std::int32_t number, Ref<I>&& object) {
    Slot& slot = slots[static_cast<std::size_t>(number)];
    if (auto* bound = std::get_if<Ref<I>>(&slot)) {
      *bound = std::move(object);
    } else {
      slot.emplace<Ref<I>>(std::move(object));
    }
  }

  // Returns the stored text itself, not a copy; Arg<std::string&> passes it to the host, so a host
  // that writes to such a parameter changes the program's text table.
  std::string& Text(std::int32_t index) const {
    return program->texts_[static_cast<std::size_t>(index)];
  }
  // Index into the program's value table, as produced by Parser::Value.
  const ddc::Variant& Value(std::int32_t index) const {
    return program->values_[static_cast<std::size_t>(index)];
  }

  // op.line is 1-based, hence the -1 into lines_; the message quotes the recorded line as it was
  // read.
  [[noreturn]] void Differs(const Op& op, const std::string& why) const {
    throw Diverged("line " + std::to_string(op.line) + " `" + program->lines_[op.line - 1] +
                   "`: " + why);
  }

  // Must precede every op of a run: it checks the object, sizes the slots and puts the object
  // where the program expects number 3.
  void Enter(const Program& p, const Slot& object) {
    // The object's variant alternative has to be the one SlotIndex gave for the class named at
    // parse time; otherwise every call on #3 would fail in Object.
    if (object.index() != p.object_index_) {
      throw ReplayError("the request's object is not held by the interface the recording names");
    }
    // Slots only grow, so a replayer reused for a smaller program keeps its capacity; slots beyond
    // used are already empty from the last Leave.
    if (slots.size() < p.slot_count_) slots.resize(p.slot_count_);
    program = &p;
    used = p.slot_count_;
    // Copies the Slot, so the replayer holds its own reference to the request's object until
    // Leave.
    slots[3] = object;
  }

  /// Releases the request's objects, as the component drops its references when a request ends.
  void Leave() {
    // Starts at 3 so the kernel and component model in slots 1 and 2 outlive the request; the
    // request's object in slot 3 is released with the rest.
    for (std::size_t i = 3; i < used; ++i) slots[i] = std::monostate{};
    used = 0;
  }
};

/// Reads one trace line. Every failure names the line.
class Parser {
 public:
  // Made fresh for each line; program and classes are shared by all lines of one Program::Parse,
  // so object numbers and the text and value tables carry over from line to line.
  Parser(Program& program, std::vector<std::string_view>& classes, std::string_view line,
         std::uint32_t number)
      : program_(program), classes_(classes), line_(line), number_(number) {}

  // number_ is the 1-based line number; the message quotes the whole line.
  [[noreturn]] void Fail(const std::string& why) const {
    throw ReplayError("line " + std::to_string(number_) + " `" + std::string(line_) + "`: " + why);
  }

  // Advances only on a match, so callers can try alternatives in turn, as Value and Mention do.
  bool Consume(std::string_view token) {
    if (line_.substr(pos_).starts_with(token)) {
      pos_ += token.size();
      return true;
    }
    return false;
  }

  // Columns are 1-based: pos_ 0 is reported as column 1.
  void Expect(std::string_view token) {
    if (!Consume(token)) {
      Fail("expected \"" + std::string(token) + "\" at column " + std::to_string(pos_ + 1));
    }
  }

  // A line must be used up exactly; trailing text, even a single space, fails.
  void ExpectEnd() const {
    if (pos_ != line_.size()) Fail("unexpected \"" + std::string(line_.substr(pos_)) + "\"");
  }

  // Letters, digits and underscores; an empty run fails, so a name is never empty.
  std::string_view Word() {
    const std::size_t start = pos_;
    while (pos_ < line_.size() &&
           (std::isalnum(static_cast<unsigned char>(line_[pos_])) != 0 || line_[pos_] == '_')) {
      ++pos_;
    }
    if (pos_ == start) Fail("expected a name at column " + std::to_string(start + 1));
    return line_.substr(start, pos_ - start);
  }

  // Reads into 64 bits so the bounds are checked before narrowing; from_chars takes a leading
  // minus but no plus or spaces. Every caller's bounds fit 32 bits, so the narrowing keeps the
  // value. Example: "-40" with int16 bounds gives -40 and moves pos_ by 3.
  std::int32_t Integer(std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const char* first = line_.data() + pos_;
    auto [end, ec] = std::from_chars(first, line_.data() + line_.size(), value);
    // A number too large even for 64 bits sets ec, so it fails here as well.
    if (ec != std::errc() || value < low || value > high) {
      Fail("expected an integer from " + std::to_string(low) + " to " + std::to_string(high) +
           " at column " + std::to_string(pos_ + 1));
    }
    pos_ += static_cast<std::size_t>(end - first);
    return static_cast<std::int32_t>(value);
  }

  /// A double in shortest round-trip form, or nan, inf, -inf.
  double Number() {
    // The number runs up to the next ')' because Value calls this only inside "f64(...)"; pos_
    // stops on the ')' for the caller's Expect.
    const std::size_t close = line_.find(')', pos_);
    if (close == std::string_view::npos) Fail("unterminated number");
    double value = 0;
    const char* first = line_.data() + pos_;
    const char* last = line_.data() + close;
    // std::from_chars for double accepts "nan", "inf" and "-inf" besides decimal and exponent
    // forms; end != last rejects trailing text such as "1.5x".
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) Fail("malformed number at column " + Column());
    pos_ = close;
    return value;
  }

  /// A JSON string, unescaped.
  std::string Quoted() {
    // Backslash escapes follow JSON; any other byte, a raw control character included, is kept as
    // it is.
    Expect("\"");
    std::string out;
    for (;;) {
      if (pos_ >= line_.size()) Fail("unterminated text");
      const char c = line_[pos_++];
      // Returning on the unescaped closing quote leaves pos_ just after it.
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= line_.size()) Fail("unterminated escape");
      switch (line_[pos_++]) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          AppendUtf8(out, CodePoint());
          break;
        default:
          // pos_ already stands past the escape letter, so as a 1-based column it points at that
          // letter.
          Fail("unknown escape at column " + std::to_string(pos_));
      }
    }
  }

  // Every text gets a new entry, repeats included; the index is what Op stores for the argument or
  // the expected answer.
  std::int32_t Text() {
    program_.texts_.push_back(Quoted());
    return static_cast<std::int32_t>(program_.texts_.size() - 1);
  }

  // Same scheme as Text: the Variant goes into values_ and Op holds its index; "empty" leaves the
  // default-constructed Variant.
  std::int32_t Value() {
    ddc::Variant value;
    if (Consume("empty")) {
    } else if (Consume("i16(")) {
      // Example: "i16(-3)" reads -3 within the int16 range and then requires the ')'.
      value = ddc::Variant::i16(static_cast<std::int16_t>(Integer(INT16_MIN, INT16_MAX)));
      Expect(")");
    } else if (Consume("i32(")) {
      value = ddc::Variant::i32(Integer(INT32_MIN, INT32_MAX));
      Expect(")");
    } else if (Consume("f64(")) {
      // Number leaves pos_ on the ')', which Expect then consumes.
      value = ddc::Variant::f64(Number());
      Expect(")");
    } else if (Consume("str(")) {
      value = ddc::Variant::text(Quoted());
      Expect(")");
    } else {
      Fail("expected a value (i16, i32, f64, str or empty) at column " + Column());
    }
    program_.values_.push_back(std::move(value));
    return static_cast<std::int32_t>(program_.values_.size() - 1);
  }

  /// "Name#n", or "null" as {"null", 0}.
  std::pair<std::string_view, std::int32_t> Mention() {
    // Numbers start at 1, so 0 is free to mean null; "null#2", by contrast, is a mention of a
    // class called null.
    const std::string_view name = Word();
    if (name == "null" && !Consume("#")) return {name, 0};
    Expect("#");
    const std::int32_t number = Integer(1, std::numeric_limits<std::int32_t>::max());
    return {name, number};
  }

  /// An object that the request already holds, named as cls, or null.
  std::int32_t ObjectArgument(std::string_view cls) {
    // Null passes for any object parameter; otherwise the name must match both its earlier use and
    // the parameter's interface.
    auto [name, number] = Mention();
    if (number == 0) return 0;
    Known(name, number);
    if (name != cls) Fail(std::string(name) + " given where a " + std::string(cls) + " is taken");
    return number;
  }

  /// The object a call is made on.
  std::pair<std::string_view, std::int32_t> Receiver() {
    // Returns the class recorded for the number, which Known has just made equal to the name;
    // Program::Parse looks the method up under it.
    auto [name, number] = Mention();
    if (number == 0) Fail("a call on null");
    Known(name, number);
    return {classes_[static_cast<std::size_t>(number)], number};
  }

  /// An answered object, named as cls: a number seen before, the next number, or null (0).
  std::int32_t ObjectResult(std::string_view cls) {
    // A number below the count of known objects refers back to one; any other must be exactly the
    // next number, which Fresh enforces.
    auto [name, number] = Mention();
    if (number == 0) return 0;
    if (name != cls) Fail(std::string(name) + " answered where a " + std::string(cls) + " is");
    // Example: with #0 to #5 known, "VariableItem#3" must have been a VariableItem before, and
    // "VariableItem#6" is numbered as new.
    if (static_cast<std::size_t>(number) < classes_.size()) {
      Known(name, number);
    } else {
      Fresh(number, cls);
    }
    return number;
  }

  /// Numbers a created object.
  void Fresh(std::int32_t number, std::string_view cls) {
    // Keeps numbers dense and in order of first appearance, so classes_ is indexed by number and
    // slot_count_ is simply its size. Example: with #0 to #3 taken, the first new object must be
    // #4.
    if (static_cast<std::size_t>(number) != classes_.size()) {
      Fail("#" + std::to_string(number) + " is out of order; the next new number is #" +
           std::to_string(classes_.size()));
    }
    // cls is always an interface's kClassName here, never a view into the line, so the entry
    // outlives the parser.
    classes_.push_back(cls);
  }

 private:
  // Rejects forward references and a number reused under another class name.
  void Known(std::string_view name, std::int32_t number) const {
    const auto n = static_cast<std::size_t>(number);
    if (n >= classes_.size()) {
      Fail(std::string(name) + "#" + std::to_string(number) +
           " was neither made nor returned earlier in the request, so a replay cannot reach it");
    }
    if (classes_[n] != name) {
      Fail(std::string(name) + "#" + std::to_string(number) + " was a " + std::string(classes_[n]) +
           " before");
    }
  }

  std::string Column() const { return std::to_string(pos_ + 1); }

  // The end check rejects fewer than four hex digits, such as "12G4"; from_chars with base 16
  // takes no sign.
  std::uint32_t Hex4() {
    if (pos_ + 4 > line_.size()) Fail("short \\u escape");
    std::uint32_t value = 0;
    const char* first = line_.data() + pos_;
    auto [end, ec] = std::from_chars(first, first + 4, value, 16);
    if (ec != std::errc() || end != first + 4) Fail("malformed \\u escape");
    pos_ += 4;
    return value;
  }

  std::uint32_t CodePoint() {
    const std::uint32_t high = Hex4();
    if (high < 0xD800 || high > 0xDBFF) return high;
    Expect("\\u");
    const std::uint32_t low = Hex4();
    if (low < 0xDC00 || low > 0xDFFF) Fail("unpaired surrogate in \\u escape");
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
  }

  // Standard UTF-8, one to four bytes by range. Example: 0xE9 is below 0x800, so it becomes 0xC0 |
  // 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Receives texts and values as they are parsed.
  Program& program_;
  // Index is the object number, value the interface name; entry 0 is empty, standing for null.
  std::vector<std::string_view>& classes_;
  // Views one of program_.lines_, which the Program owns, so the text stays put while the parser
  // lives.
  std::string_view line_;
  std::uint32_t number_;
  // Read position in line_; each step advances it only past what it accepted.
  std::size_t pos_ = 0;
};

}  // namespace detail

namespace {

using detail::Exec;
using detail::Op;
using detail::Parser;

// A static null, so that a const Ref<I>& parameter given null binds to an object that outlives the
// call.
template <class I>
const Ref<I>& NullRef() {
  static const Ref<I> null;
  return null;
}

// ----- Arguments: how each parameter type is read from the trace and handed to the host --------

template <class T>
struct Arg;

// Base for arguments the host only reads: nothing to compare after the call.
template <class T>
struct ArgBase {
  /// Whether an out-parameter holds after the call what the recording shows.
  static bool Kept(const T&, std::int32_t) { return true; }
};

// Each argument goes into Op::arg as the int32 that Parse returns: the integer itself, an index
// into the text or value table, or an object number. Load turns it back into what the host takes.
template <>
struct Arg<std::int16_t> : ArgBase<std::int16_t> {
  using Hold = std::int16_t;
  static std::int32_t Parse(Parser& p) { return p.Integer(INT16_MIN, INT16_MAX); }
  // Parse bounded it to int16, so the narrowing keeps the value.
  static Hold Load(Exec&, std::int32_t v) { return static_cast<std::int16_t>(v); }
};

template <>
struct Arg<std::int32_t> : ArgBase<std::int32_t> {
  using Hold = std::int32_t;
  static std::int32_t Parse(Parser& p) { return p.Integer(INT32_MIN, INT32_MAX); }
  static Hold Load(Exec&, std::int32_t v) { return v; }
};

/// The trace prints an out-parameter's value after the call; passing that value in is harmless,
/// since the host either only reads it or overwrites it.
template <>
struct Arg<std::int32_t&> {
  using Hold = std::int32_t;
  static std::int32_t Parse(Parser& p) { return p.Integer(INT32_MIN, INT32_MAX); }
  static Hold Load(Exec&, std::int32_t v) { return v; }
  // The only argument kind compared after the call: the local copy the host received must equal
  // the value the trace printed.
  static bool Kept(const Hold& after, std::int32_t recorded) { return after == recorded; }
};

template <>
struct Arg<const std::string&> : ArgBase<std::string> {
  using Hold = const std::string&;
  static std::int32_t Parse(Parser& p) { return p.Text(); }
  static Hold Load(Exec& e, std::int32_t i) { return e.Text(i); }
};

template <>
struct Arg<std::string&> : ArgBase<std::string> {
  using Hold = std::string&;
  static std::int32_t Parse(Parser& p) { return p.Text(); }
  // The host gets the program's stored text itself; Kept comes from ArgBase and always holds, so
  // what the host writes there is not compared.
  static Hold Load(Exec& e, std::int32_t i) { return e.Text(i); }
};

template <>
struct Arg<const ddc::Variant&> : ArgBase<ddc::Variant> {
  using Hold = const ddc::Variant&;
  static std::int32_t Parse(Parser& p) { return p.Value(); }
  static Hold Load(Exec& e, std::int32_t i) { return e.Value(i); }
};

template <class I>
struct Arg<const Ref<I>&> : ArgBase<Ref<I>> {
  using Hold = const Ref<I>&;
  static std::int32_t Parse(Parser& p) { return p.ObjectArgument(I::kClassName); }
  // Binds to the slot's own Ref, so the host sees the object the request holds under that number;
  // Object throws if the slot holds another interface.
  static Hold Load(Exec& e, std::int32_t n) { return n == 0 ? NullRef<I>() : e.Object<I>(n); }
};

/// A reference the host may reseat: it gets a copy, as the component's own local would be.
template <class I>
struct Arg<Ref<I>&> : ArgBase<Ref<I>> {
  using Hold = Ref<I>;
  static std::int32_t Parse(Parser& p) { return p.ObjectArgument(I::kClassName); }
  // A null argument gives a fresh empty Ref; either way, reseating it leaves the slot untouched.
  static Hold Load(Exec& e, std::int32_t n) { return n == 0 ? Ref<I>() : e.Object<I>(n); }
};

// ----- Answers: how each result type is read from the trace, bound and compared ----------------

template <class R>
struct Result;

template <class I>
struct Result<Ref<I>> {
  // Records the object number, which may refer back to a known object or be the next new one.
  static void Parse(Parser& p, Op& op) { op.result = p.ObjectResult(I::kClassName); }
  template <bool kCheck>
  static void Take(Exec& e, const Op& op, Ref<I>&& answer) {
    // Compared only in Check; Run binds whatever the host answers.
    if constexpr (kCheck) {
      if (op.result == 0) {
        // A null answer matching a null recording ends here and binds nothing.
        if (answer) e.Differs(op, "answered an object where the recording has null");
        return;
      }
      if (!answer) e.Differs(op, "answered null");
      const Slot& slot = e.slots[static_cast<std::size_t>(op.result)];
      // Compares only when the number already holds this interface; a number first seen in this
      // answer is bound below without comparison.
      if (const auto* bound = std::get_if<Ref<I>>(&slot); bound && bound->get() != answer.get()) {
        e.Differs(op, "answered another object than #" + std::to_string(op.result));
      }
    }
    // Nonzero numbers are bound in both modes, so later ops reach the answer under its number.
    if (op.result != 0) e.Bind(op.result, std::move(answer));
  }
};

template <>
struct Result<std::string> {
  // The expected text's index; compared only under Check.
  static void Parse(Parser& p, Op& op) { op.expect = p.Text(); }
  template <bool kCheck>
  static void Take(Exec& e, const Op& op, std::string&& answer) {
    if constexpr (kCheck) {
      if (answer != e.Text(op.expect)) e.Differs(op, "answered \"" + answer + "\"");
    }
  }
};

template <class N>
struct IntegerResult {
  // Bounds come from N, so an int16 answer outside -32768 to 32767 fails at parse time; the value
  // is kept widened in op.expect.
  static void Parse(Parser& p, Op& op) {
    op.expect = p.Integer(std::numeric_limits<N>::min(), std::numeric_limits<N>::max());
  }
  template <bool kCheck>
  static void Take(Exec& e, const Op& op, N answer) {
    if constexpr (kCheck) {
      // The message gives the host's answer; Differs adds the recorded line, which shows the
      // expected one.
      if (answer != op.expect) e.Differs(op, "answered " + std::to_string(answer));
    }
  }
};

template <>
struct Result<std::int32_t> : IntegerResult<std::int32_t> {};
template <>
struct Result<std::int16_t> : IntegerResult<std::int16_t> {};

template <>
struct Result<ddc::Variant> {
  static void Parse(Parser& p, Op& op) { op.expect = p.Value(); }
  template <bool kCheck>
  static void Take(Exec& e, const Op& op, ddc::Variant&& answer) {
    if constexpr (kCheck) {
      // Compared with the Variant's operator==; a mismatch is shown in trace notation through
      // to_trace.
      if (!(answer == e.Value(op.expect))) e.Differs(op, "answered " + answer.to_trace());
    }
  }
};

// ----- Methods
// ------------------------------------------------------------------------------------

template <auto P>
struct Method;

// Deduces the interface, return type and parameter types from the member pointer, so one template
// serves every table row; a parameter or result type without an Arg or Result specialization fails
// to compile.
template <class C, class R, class... A, R (C::*P)(A...)>
struct Method<P> {
  // Each parameter takes one element of Op::arg.
  static_assert(sizeof...(A) <= std::tuple_size_v<decltype(Op::arg)>);

  // Reads from just after "(": arguments separated by ", ", the ")", then either " !! failed" or,
  // for a non-void method, " = " and the answer, as in "Recv#n.Name(a, b) = Class#m".
  static void Parse(Parser& p, Op& op) {
    ParseArguments(p, op, std::index_sequence_for<A...>{});
    p.Expect(")");
    // A failed call records no answer, so its result number is never bound.
    if (p.Consume(" !! failed")) {
      op.fails = true;
    } else if constexpr (!std::is_void_v<R>) {
      p.Expect(" = ");
      Result<R>::Parse(p, op);
    }
    p.ExpectEnd();
  }

  // Calls without comparing anything.
  static void Run(Exec& e, const Op& op) { Call<false>(e, op, std::index_sequence_for<A...>{}); }
  // Compares the answer and out-parameters, throwing Diverged at the first difference.
  static void Check(Exec& e, const Op& op) { Call<true>(e, op, std::index_sequence_for<A...>{}); }

 private:
  // The fold over the comma operator runs left to right, so arguments are read in declaration
  // order.
  template <std::size_t... K>
  static void ParseArguments([[maybe_unused]] Parser& p, [[maybe_unused]] Op& op,
                             std::index_sequence<K...>) {
    ((K > 0 ? p.Expect(", ") : void(), op.arg[K] = Arg<A>::Parse(p)), ...);
  }

  template <bool kCheck, std::size_t... K>
  static void Call(Exec& e, const Op& op, std::index_sequence<K...>) {
    // Object throws ReplayError when op.self holds another interface; Check turns that into a
    // difference unless the call was recorded as failing.
    C* self = e.Object<C>(op.self).operator->();
    // Brace initialisation evaluates each Load in argument order; the tuple keeps copies such as
    // the int32 out-parameter alive for the Kept comparison after the call.
    [[maybe_unused]] std::tuple<typename Arg<A>::Hold...> held{Arg<A>::Load(e, op.arg[K])...};
    if constexpr (std::is_void_v<R>) {
      (self->*P)(std::get<K>(held)...);
    } else {
      // The answer goes straight to Take, which binds object answers under op.result.
      Result<R>::template Take<kCheck>(e, op, (self->*P)(std::get<K>(held)...));
    }
    if constexpr (kCheck) {
      // Folds over all arguments and stops at the first one that does not hold.
      if (!(Arg<A>::Kept(std::get<K>(held), op.arg[K]) && ...)) {
        e.Differs(op, "an out-parameter differs after the call");
      }
    }
  }
};

// One row of kMethods; its position in the table is the number Op::method stores.
struct MethodEntry {
  std::string_view cls;
  std::string_view name;
  void (*parse)(Parser&, Op&);
  void (*run)(Exec&, const Op&);
  void (*check)(Exec&, const Op&);
};

// The trace names a call by its interface and member name, so both come from the member itself.
#define DDCBENCH_METHOD(C, M)                                                     \
  MethodEntry {                                                                   \
    ddc::C::kClassName, #M, &Method<&ddc::C::M>::Parse, &Method<&ddc::C::M>::Run, \
        &Method<&ddc::C::M>::Check                                                \
  }

// Order does not matter for lookup, but a host method is replayable only if it has a row here.
const MethodEntry kMethods[] = {
    DDCBENCH_METHOD(ItemRef, GetName),
    DDCBENCH_METHOD(ItemRef, GetKind),
    DDCBENCH_METHOD(ItemRef, Assign),
    DDCBENCH_METHOD(Kernel, LookupVariable),
    DDCBENCH_METHOD(Kernel, LookupArray),
    DDCBENCH_METHOD(Kernel, LookupCollection),
    DDCBENCH_METHOD(Kernel, ResolveElement),
    DDCBENCH_METHOD(Kernel, ResolveMember),
    DDCBENCH_METHOD(Kernel, LookupMethod),
    DDCBENCH_METHOD(ComponentModel, GetItemTable),
    DDCBENCH_METHOD(ComponentModel, GetErrorReporter),
    DDCBENCH_METHOD(ErrorReporter, Report),
    DDCBENCH_METHOD(ItemTable, Find),
    DDCBENCH_METHOD(ItemTable, Add),
    DDCBENCH_METHOD(ItemEntry, Reference),
    DDCBENCH_METHOD(ItemEntry, AsVariable),
    DDCBENCH_METHOD(ItemEntry, AsMethod),
    DDCBENCH_METHOD(ItemEntry, AsArray),
    DDCBENCH_METHOD(ItemEntry, AsCollection),
    DDCBENCH_METHOD(NameList, Add),
    DDCBENCH_METHOD(ClassFlags, SetFlag),
    DDCBENCH_METHOD(EnumEntry, SetValue),
    DDCBENCH_METHOD(EnumEntry, GetDescription),
    DDCBENCH_METHOD(EnumEntry, SetDescription),
    DDCBENCH_METHOD(EnumEntry, SetHelp),
    DDCBENCH_METHOD(OutputStatus, SetFlag),
    DDCBENCH_METHOD(OutputStatus, SetKind),
    DDCBENCH_METHOD(OutputStatusList, Add),
    DDCBENCH_METHOD(StatusClasses, OutputStatuses),
    DDCBENCH_METHOD(StatusClasses, SetOutputStatuses),
    DDCBENCH_METHOD(StatusClasses, SetFlag),
    DDCBENCH_METHOD(BitEnumEntry, SetValue),
    DDCBENCH_METHOD(BitEnumEntry, SetDescription),
    DDCBENCH_METHOD(BitEnumEntry, SetHelp),
    DDCBENCH_METHOD(BitEnumEntry, SetFunctionalClass),
    DDCBENCH_METHOD(BitEnumEntry, StatusClasses),
    DDCBENCH_METHOD(BitEnumEntry, SetStatusClasses),
    DDCBENCH_METHOD(BitEnumEntry, SetAction),
    DDCBENCH_METHOD(IndexValueList, Add),
    DDCBENCH_METHOD(VariableType, SetTypeCode),
    DDCBENCH_METHOD(VariableType, SetSize),
    DDCBENCH_METHOD(VariableType, SetArithmeticOption),
    DDCBENCH_METHOD(VariableType, SetMinValue),
    DDCBENCH_METHOD(VariableType, SetMaxValue),
    DDCBENCH_METHOD(VariableType, SetScalingFactor),
    DDCBENCH_METHOD(VariableType, SetDisplayFormat),
    DDCBENCH_METHOD(VariableType, SetEditFormat),
    DDCBENCH_METHOD(VariableType, SetCodeLimit),
    DDCBENCH_METHOD(VariableType, SetBitLimit),
    DDCBENCH_METHOD(VariableType, EnumEntryOf),
    DDCBENCH_METHOD(VariableType, AddEnumEntry),
    DDCBENCH_METHOD(VariableType, AddBitEnumEntry),
    DDCBENCH_METHOD(VariableType, IndexedArray),
    DDCBENCH_METHOD(VariableType, SetIndexedArray),
    DDCBENCH_METHOD(VariableType, IndexValues),
    DDCBENCH_METHOD(VariableType, SetIndexValues),
    DDCBENCH_METHOD(VariableItem, ClassFlags),
    DDCBENCH_METHOD(VariableItem, SetConstantUnit),
    DDCBENCH_METHOD(VariableItem, SetHelp),
    DDCBENCH_METHOD(VariableItem, SetLabel),
    DDCBENCH_METHOD(VariableItem, SetPreEditActions),
    DDCBENCH_METHOD(VariableItem, SetPostEditActions),
    DDCBENCH_METHOD(VariableItem, SetPostReadActions),
    DDCBENCH_METHOD(VariableItem, SetPostWriteActions),
    DDCBENCH_METHOD(VariableItem, Type),
    DDCBENCH_METHOD(VariableItem, SetType),
    DDCBENCH_METHOD(VariableItem, IsValid),
    DDCBENCH_METHOD(VariableItem, SetValidity),
    DDCBENCH_METHOD(VariableItem, SetHandling),
    DDCBENCH_METHOD(VariableItem, SetReference),
    DDCBENCH_METHOD(VariableItem, AsItem),
    DDCBENCH_METHOD(VariableItem, Value),
    DDCBENCH_METHOD(ArrayElement, GetIndex),
    DDCBENCH_METHOD(ArrayElement, SetIndex),
    DDCBENCH_METHOD(ArrayElement, SetDescription),
    DDCBENCH_METHOD(ArrayElement, SetHelp),
    DDCBENCH_METHOD(ArrayElement, SetItem),
    DDCBENCH_METHOD(ArrayElementList, Add),
    DDCBENCH_METHOD(ArrayElementList, Count),
    DDCBENCH_METHOD(ArrayElementList, Item),
    DDCBENCH_METHOD(ArrayItem, SetHelp),
    DDCBENCH_METHOD(ArrayItem, Elements),
    DDCBENCH_METHOD(ArrayItem, SetElements),
    DDCBENCH_METHOD(ArrayItem, SetReference),
    DDCBENCH_METHOD(ArrayItem, AsItem),
    DDCBENCH_METHOD(CollectionMember, SetName),
    DDCBENCH_METHOD(CollectionMember, SetDescription),
    DDCBENCH_METHOD(CollectionMember, SetHelp),
    DDCBENCH_METHOD(CollectionMember, SetItem),
    DDCBENCH_METHOD(CollectionMemberList, Add),
    DDCBENCH_METHOD(CollectionItem, Members),
    DDCBENCH_METHOD(CollectionItem, SetMembers),
    DDCBENCH_METHOD(CollectionItem, SetLabel),
    DDCBENCH_METHOD(CollectionItem, SetReference),
    DDCBENCH_METHOD(CollectionItem, AsItem),
    DDCBENCH_METHOD(MethodItem, ClassFlags),
    DDCBENCH_METHOD(MethodItem, SetLabel),
    DDCBENCH_METHOD(MethodItem, SetHelp),
    DDCBENCH_METHOD(MethodItem, IsValid),
    DDCBENCH_METHOD(MethodItem, SetReference),
    DDCBENCH_METHOD(MethodItem, AsItem),
    DDCBENCH_METHOD(MethodClassFlags, SetFlag),
};

#undef DDCBENCH_METHOD

/// Marks creations in Op::method; they have no entry in kMethods.
constexpr std::uint32_t kCreation = std::numeric_limits<std::uint32_t>::max();

// Looks up "Class.Name"; the index is built once, on the first call, from kMethods, and if two
// rows shared a key, emplace would keep the first.
std::optional<std::uint32_t> FindMethod(std::string_view cls, std::string_view name) {
  static const std::unordered_map<std::string, std::uint32_t> index = [] {
    std::unordered_map<std::string, std::uint32_t> built;
    for (std::uint32_t i = 0; i < std::size(kMethods); ++i) {
      built.emplace(std::string(kMethods[i].cls) + "." + std::string(kMethods[i].name), i);
    }
    return built;
  }();
  // Unknown pairs give nullopt, which Program::Parse reports with the line.
  auto it = index.find(std::string(cls) + "." + std::string(name));
  if (it == index.end()) return std::nullopt;
  return it->second;
}

// ----- Creations: "new X#n" makes X through the class registry, as the component does ----------

template <class T>
struct RefTarget;
// Recovers the interface from a Slot alternative's Ref type.
template <class I>
struct RefTarget<Ref<I>> {
  using type = I;
};

// K is the Slot alternative; the new object goes into the slot numbered by op.result.
template <std::size_t K>
void Create(Exec& e, const Op& op) {
  using I = typename RefTarget<std::variant_alternative_t<K, Slot>>::type;
  e.Bind(op.result, ddc::New<I>());
}

struct Creator {
  std::string_view cls;
  void (*create)(Exec&, const Op&);
};

// Skips alternative 0, so kCreators[i] describes Slot alternative i + 1; SlotIndex and
// Program::Parse rely on that offset.
template <std::size_t... K>
constexpr std::array<Creator, sizeof...(K)> MakeCreators(std::index_sequence<K...>) {
  return {Creator{RefTarget<std::variant_alternative_t<K + 1, Slot>>::type::kClassName,
                  &Create<K + 1>}...};
}

// Alternative 0 is the empty slot.
constexpr auto kCreators = MakeCreators(std::make_index_sequence<std::variant_size_v<Slot> - 1>{});

// Linear search over one entry per object alternative; the first entry whose class name matches
// wins.
const Creator* FindCreator(std::string_view cls) {
  for (const Creator& c : kCreators) {
    if (c.cls == cls) return &c;
  }
  return nullptr;
}

/// The Slot alternative that holds an object of interface cls.
std::optional<std::size_t> SlotIndex(std::string_view cls) {
  // Example: a match at kCreators[0] is Slot alternative 1.
  for (std::size_t i = 0; i < kCreators.size(); ++i) {
    if (kCreators[i].cls == cls) return i + 1;
  }
  return std::nullopt;
}

}  // namespace

// Turns each line into one Op, in order; any malformed or unreplayable line throws ReplayError
// naming it, and no Program is returned.
Program Program::Parse(const std::vector<std::string>& lines, std::string_view object_class) {
  Program program;
  // The request's object class must be an object alternative of Slot, else nothing could hold it.
  const std::optional<std::size_t> object_index = SlotIndex(object_class);
  if (!object_index) {
    throw ReplayError("no host interface is named " + std::string(object_class));
  }
  program.object_index_ = *object_index;
  // The lines are copied so the parser's views and the messages of Differs refer to the Program's
  // own text.
  program.lines_ = lines;
  // Numbers 0 to 3 are taken before the first line: null, the kernel, the component model and the
  // request's object, matching the slots the Replayer and Enter fill.
  std::vector<std::string_view> classes = {"", ddc::Kernel::kClassName,
                                           ddc::ComponentModel::kClassName,
                                           kCreators[*object_index - 1].cls};
  program.ops_.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Parser p(program, classes, program.lines_[i], static_cast<std::uint32_t>(i + 1));
    Op op;
    op.line = static_cast<std::uint32_t>(i + 1);
    // "new X#n": X must be a class the replayer can create, and n the next free number.
    if (p.Consume("new ")) {
      auto [name, number] = p.Mention();
      const Creator* creator = FindCreator(name);
      // "new null" and classes without a Creator are both refused here.
      if (number == 0 || creator == nullptr) {
        p.Fail("the replayer cannot make a " + std::string(name));
      }
      // Checked before Fresh, so a line with trailing text fails without numbering the object.
      p.ExpectEnd();
      p.Fresh(number, creator->cls);
      op.run = creator->create;
      op.method = kCreation;
      op.result = number;
    } else {
      // Receiver form "Class#n.Method(": the method is found under the class recorded for n.
      auto [cls, number] = p.Receiver();
      p.Expect(".");
      const std::string_view name = p.Word();
      p.Expect("(");
      const std::optional<std::uint32_t> method = FindMethod(cls, name);
      if (!method) {
        p.Fail("unknown method " + std::string(cls) + "." + std::string(name) +
               "; the replayer cannot make this call");
      }
      op.method = *method;
      op.run = kMethods[*method].run;
      op.self = number;
      // Reads the arguments and the answer, then checks that the line ends.
      kMethods[*method].parse(p, op);
    }
    program.ops_.push_back(op);
  }
  // One slot per number seen, the four preset ones included.
  program.slot_count_ = classes.size();
  return program;
}

// Slots 1 and 2 keep the kernel and the component model across every request; 0 stays empty and
// Enter fills 3.
Replayer::Replayer(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model)
    : exec_(std::make_unique<detail::Exec>()) {
  exec_->slots.resize(4);
  exec_->slots[1] = ObjectSlot(std::move(kernel));
  exec_->slots[2] = ObjectSlot(std::move(model));
}

// Defined here, where Exec is complete, since std::unique_ptr needs the complete type to delete
// it.
Replayer::~Replayer() = default;

namespace {

// Calls Leave when a replay ends, by return or by exception, so a failed replay leaves no request
// objects bound.
struct Scope {
  Exec& e;
  ~Scope() { e.Leave(); }
};

}  // namespace

// Replays without comparing: answers are bound for later ops, and only calls recorded as failing
// may throw without ending the run.
void Replayer::Run(const Program& program, const Slot& object) {
  Exec& e = *exec_;
  e.Enter(program, object);
  Scope scope{e};
  for (const Op& op : program.ops_) {
    // A call that succeeded in the recording must succeed now; its exception leaves Run.
    if (!op.fails) {
      op.run(e, op);
      continue;
    }
    try {
      op.run(e, op);
    } catch (const std::exception&) {
      // Recorded as failed: the host refused this call then too.
    }
  }
}

// Replays and compares every answer and out-parameter; the first difference throws Diverged naming
// the line.
void Replayer::Check(const Program& program, const Slot& object) {
  Exec& e = *exec_;
  e.Enter(program, object);
  Scope scope{e};
  for (const Op& op : program.ops_) {
    // Creations have no check of their own; making the object is all there is to compare.
    auto check = op.method == kCreation ? op.run : kMethods[op.method].check;
    bool failed = false;
    try {
      check(e, op);
    } catch (const detail::Diverged&) {
      // Already a difference naming its line; rethrown unchanged so it is not reported as a
      // refusal.
      throw;
    } catch (const std::exception& error) {
      // A refusal the recording does not have becomes a difference; one it does have is expected.
      if (!op.fails) e.Differs(op, std::string("failed: ") + error.what());
      failed = true;
    }
    // The reverse case: the recording shows the host refusing, and the replay did not.
    if (op.fails && !failed) e.Differs(op, "succeeded where the recording has it failed");
  }
}

}  // namespace ddcbench
