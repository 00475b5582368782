// "#" parameter strings: lists of numbers or dates kept in one text property.
//
// A parameter string is a sequence of fields, each introduced by "#":
// "#1#14#0.1" holds the fields "1", "14" and "0.1". A field runs from after its
// "#" to the next "#" or to the end of the text; text before the first "#" is
// ignored and an empty text holds no fields. Numbers are plain decimals with
// "." as the decimal separator, whatever the C locale says.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varuno {

// Thrown when a field is not a number; the message names the offending text.
class ParamConvertError : public std::invalid_argument {
 public:
  explicit ParamConvertError(const std::string& text);
};

// The fields of a parameter string, in order.
std::vector<std::string> ParamFields(std::string_view text);

// Number of fields.
std::size_t ParamFieldCount(std::string_view text);

// Field i, or an empty text when there is no such field.
std::string ParamField(std::string_view text, std::size_t index);

// Field conversions. Leading and trailing blanks are allowed; anything else
// that is not part of the number throws ParamConvertError.
double ParamToDouble(std::string_view field);
int ParamToInt(std::string_view field);  // a decimal point is refused

// All fields converted; throws on the first bad field.
std::vector<double> ParamDoubles(std::string_view text);
std::vector<int> ParamInts(std::string_view text);

// A number in the shortest plain decimal form that reads back to the same
// value: 1 -> "1", 0.1 -> "0.1", -2.5 -> "-2.5", never an exponent.
std::string FormatParamNumber(double value);

// "#" + field for each field.
std::string MakeParamString(const std::vector<std::string>& fields);
std::string MakeParamString(const std::vector<double>& values);
std::string MakeParamString(const std::vector<int>& values);

// Appends "#" and the field to text.
void AppendParamField(std::string& text, std::string_view field);
void AppendParamField(std::string& text, double value);

}  // namespace varuno
