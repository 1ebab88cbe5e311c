#pragma once
// Util::TagPath: a serialised locator of scene objects, by tag and child path. Tutorial
// steps carry them (where a step's view goes, what it locks); the scene lookup that
// resolves them belongs to the scene helpers.

#include <string>

#include "core/json_record.h"

namespace Tovu::Util {

struct TagPath {
  double max_wait_in_secs = 0;
  std::string tag;
  // Object names joined by "/".
  std::string path;
  bool recursive = false;

  // Empty tag and path mean "no object".
  bool is_empty() const { return tag.empty() && path.empty(); }
  QB_JSON_RECORD(TagPath, "Tovu.Util+TagPath, qb_core", QB_JSON_FIELD(max_wait_in_secs), QB_JSON_FIELD(tag),
                 QB_JSON_FIELD(path), QB_JSON_FIELD(recursive))
};

}  // namespace Tovu::Util
