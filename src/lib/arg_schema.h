// Argument schemas of bridge commands: the shape an argument object must have
// before any command code runs. Pure data and pure functions; thread-safe.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "ledgora/result.h"

namespace ledgora::bridge {

struct Field;

// One node of a schema. Integers are checked against [min, max].
struct Schema {
  enum class Kind { kAny, kString, kBoolean, kNumber, kInteger, kObject, kArray, kTuple };
  Kind kind = Kind::kAny;
  bool nullable = false;
  long long min = 0;
  long long max = 0;
  std::vector<Field> fields;                            // kObject: the keys looked at
  std::shared_ptr<const Schema> items;                  // kArray: every element
  std::vector<std::shared_ptr<const Schema>> elements;  // kTuple: exactly these, in order
};

struct Field {
  std::string name;
  Schema schema;
  bool required = true;
};

namespace schema {
Schema any();
Schema string();
Schema boolean();
Schema number();
Schema integer(long long min, long long max);
Schema byte();  // integer 0-255
Schema object(std::vector<Field> fields);
Schema array_of(Schema items);
Schema tuple(std::vector<Schema> elements);
// A script-side channel: {"__channel__": <callback id>}.
Schema channel();
Schema nullable(Schema inner);
Field required(std::string name, Schema s);
Field optional(std::string name, Schema s);  // absent and null are the same
}  // namespace schema

// Checks `args` (the whole argument object) against `fields`. Extra keys are
// ignored. The error names the first offending key path, e.g.
// "missing key request.url" or "request.body[3] must be an integer 0-255".
Status validate_arguments(const std::vector<Field>& fields, const nlohmann::json& args);

}  // namespace ledgora::bridge
