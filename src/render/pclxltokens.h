// The binary tokens of a PCL XL stream: data values (scalars, xy pairs,
// boxes and arrays of the six number types), attribute ids, operator tags
// and the length of embedded data, in either byte order, and the Universal
// Exit Language that ends the stream's language.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/streambytes.h"

namespace render {

// A data value: one number, an xy pair (2), a box (4) or an array.
struct XlValue {
    bool array = false;
    bool real = false;  // real32 numbers
    std::vector<double> numbers;
    double at(std::size_t i) const { return i < numbers.size() ? numbers[i] : 0; }
};

struct XlToken {
    enum class Kind {
        Value,      // value
        Attribute,  // code: the attribute id
        Operator,   // code: the operator tag, 41h to BFh
        Data,       // dataLength bytes of embedded data follow; the caller reads or skips them
        Uel,        // ESC %-12345X: the job's PCL XL ends
        End,        // the stream has ended between tokens
        Damaged,    // problem says what; the stream cannot be read on from here
    };
    Kind kind = Kind::End;
    int code = 0;
    XlValue value;
    uint64_t dataLength = 0;
    std::string problem;
};

// The most numbers an array may hold: more than any page's text, palette
// or spacing needs; a longer one is damage.
constexpr uint64_t kMostArrayNumbers = 1 << 20;

class XlTokens {
public:
    // Reads from in, which stands after the stream header; bigEndian is the
    // header's binding ("(" high byte first, ")" low byte first).
    XlTokens(StreamBytes& in, bool bigEndian) : in_(in), bigEndian_(bigEndian) {}
    // The next token; white space between tokens is passed over. A byte
    // that begins no token, or a token cut off by the end of the stream,
    // gives Damaged.
    XlToken next();
    // How many bytes have been passed since the header.
    uint64_t offset() const { return offset_; }
    void passed(uint64_t n) { offset_ += n; }

private:
    bool number(int type, double& v);
    bool unsignedOf(int bytes, uint64_t& v);
    bool values(int type, std::size_t count, XlValue& value);
    bool array(int type, XlValue& value, std::string& problem);
    int byte();

    StreamBytes& in_;
    bool bigEndian_;
    uint64_t offset_ = 0;
};

// The bytes of a number of type 0 to 5 (ubyte, uint16, uint32, sint16,
// sint32, real32).
int XlTypeBytes(int type);
// The number in those bytes in the byte order given.
double XlNumber(int type, const uint8_t* bytes, bool bigEndian);

}  // namespace render
