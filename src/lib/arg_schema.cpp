/*
 * Describes argument shapes as small trees and checks JSON values against them. The builder
 * functions create the nodes; validate_arguments starts the walk, in which check_fields handles
 * the keys of an object and check handles one value, each calling the other for nested data. The
 * path grows on the way down, and the first failure ends the walk with that path in its message.
 * Recursion follows the schema and not the input, so deeply nested input cannot deepen it.
 */
#include "lib/arg_schema.h"

#include <nlohmann/json.hpp>

namespace ledgora::bridge {
namespace schema {

Schema any() { return Schema{}; }
Schema string() { return Schema{.kind = Schema::Kind::kString}; }
Schema boolean() { return Schema{.kind = Schema::Kind::kBoolean}; }
Schema number() { return Schema{.kind = Schema::Kind::kNumber}; }
Schema integer(long long min, long long max) {
  return Schema{.kind = Schema::Kind::kInteger, .min = min, .max = max};
}
Schema byte() { return integer(0, 255); }
Schema object(std::vector<Field> fields) {
  return Schema{.kind = Schema::Kind::kObject, .fields = std::move(fields)};
}
// A Schema cannot contain itself by value, hence the pointer. Copies of a schema share the child
// node, which is harmless because it is const.
Schema array_of(Schema items) {
  return Schema{.kind = Schema::Kind::kArray,
                .items = std::make_shared<const Schema>(std::move(items))};
}
Schema tuple(std::vector<Schema> elements) {
  Schema s{.kind = Schema::Kind::kTuple};
  for (auto& e : elements) s.elements.push_back(std::make_shared<const Schema>(std::move(e)));
  return s;
}
Schema channel() { return object({required("__channel__", integer(1, 4294967295LL))}); }
// Works on its own copy, so the schema passed in by the caller keeps its flag.
Schema nullable(Schema inner) {
  inner.nullable = true;
  return inner;
}
Field required(std::string name, Schema s) { return Field{std::move(name), std::move(s), true}; }
Field optional(std::string name, Schema s) { return Field{std::move(name), std::move(s), false}; }

}  // namespace schema

namespace {

using Json = nlohmann::json;

// Supplies the words after "must be": integer(7, 8) gives "an integer 7-8", a tuple of two "an
// array of 2".
std::string describe(const Schema& s) {
  switch (s.kind) {
    case Schema::Kind::kAny:
      return "a value";
    case Schema::Kind::kString:
      return "a string";
    case Schema::Kind::kBoolean:
      return "a boolean";
    case Schema::Kind::kNumber:
      return "a number";
    case Schema::Kind::kInteger:
      return "an integer " + std::to_string(s.min) + "-" + std::to_string(s.max);
    case Schema::Kind::kObject:
      return "an object";
    case Schema::Kind::kArray:
      return "an array";
    case Schema::Kind::kTuple:
      return "an array of " + std::to_string(s.elements.size());
  }
  return "a value";
}

// Declared ahead because check_fields and check call each other.
Status check(const Schema& s, const Json& v, const std::string& path);

Status check_fields(const std::vector<Field>& fields, const Json& obj, const std::string& prefix) {
  for (const Field& f : fields) {
    const std::string path = prefix.empty() ? f.name : prefix + "." + f.name;
    auto it = obj.find(f.name);
    // Null in a field that is not nullable is treated like an absent key: an error if required,
    // skipped if optional. A required nullable field must be present but may be null.
    if (it == obj.end() || (it->is_null() && !f.schema.nullable)) {
      if (f.required) return make_error("missing key " + path);
      continue;
    }
    if (auto st = check(f.schema, *it, path); !st) return st;
  }
  return {};
}

bool integer_in_range(const Json& v, long long min, long long max) {
  // The unsigned case comes first because is_number_integer is also true for unsigned values. A
  // negative max is ruled out before the cast, which would turn -1 into a huge limit. Once u <=
  // max holds, u fits a long long and can be compared with min.
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    return max >= 0 && u <= static_cast<unsigned long long>(max) &&
           static_cast<long long>(u) >= min;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<long long>();
    return i >= min && i <= max;
  }
  return false;  // 1.5, or a whole number sent as float (JSON.stringify never does)
}

Status check(const Schema& s, const Json& v, const std::string& path) {
  // Comes before the switch so that a nullable schema of any kind accepts null.
  if (v.is_null() && s.nullable) return {};
  auto wrong = [&] { return make_error(path + " must be " + describe(s)); };
  switch (s.kind) {
    case Schema::Kind::kAny:
      return {};
    case Schema::Kind::kString:
      return v.is_string() ? Status{} : wrong();
    case Schema::Kind::kBoolean:
      return v.is_boolean() ? Status{} : wrong();
    case Schema::Kind::kNumber:
      return v.is_number() ? Status{} : wrong();
    case Schema::Kind::kInteger:
      return integer_in_range(v, s.min, s.max) ? Status{} : wrong();
    case Schema::Kind::kObject:
      if (!v.is_object()) return wrong();
      return check_fields(s.fields, v, path);
    case Schema::Kind::kArray:
      if (!v.is_array()) return wrong();
      for (size_t i = 0; i < v.size(); ++i) {
        // The index becomes part of the path, so the first part of the second header pair is
        // reported as "request.headers[1][0]".
        if (auto st = check(*s.items, v[i], path + "[" + std::to_string(i) + "]"); !st) return st;
      }
      return {};
    case Schema::Kind::kTuple:
      // The length must match exactly. This test also keeps the index below within s.elements.
      if (!v.is_array() || v.size() != s.elements.size()) return wrong();
      for (size_t i = 0; i < v.size(); ++i) {
        if (auto st = check(*s.elements[i], v[i], path + "[" + std::to_string(i) + "]"); !st) {
          return st;
        }
      }
      return {};
  }
  // Reached only by a kind outside the enumerators, which is refused.
  return wrong();
}

}  // namespace

Status validate_arguments(const std::vector<Field>& fields, const nlohmann::json& args) {
  // check_fields expects an object; here the root is tested, for nested values check does it.
  if (!args.is_object()) return make_error("arguments must be an object");
  return check_fields(fields, args, "");
}

}  // namespace ledgora::bridge
