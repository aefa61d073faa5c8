/*
 * Finds a logger type's family row by a linear search of a constant table, and derives from the
 * type its default connection kind, which re-programming path applies and the session and choice a
 * family runner starts. BuildFamilyRun looks the row up first, so a type in no row falls to
 * UploadFamily::None and gets a default UploadRun: the Type1 session, the wizard as parent, no
 * rate and an empty number. The type sets in the helper functions are written out apart from the
 * table, so a new type has to be added to each place that applies.
 */
#include "wizards/upload_wizard_families.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Linear membership test over a braced list, used both for the table rows and for the literal type
// sets below.
bool In(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

using F = UploadFamily;
using T = ChannelTest;

// Pairs a row with the type codes that select it; only the first entry that lists a type is ever
// returned.
struct TypedRow {
  std::initializer_list<int> types;
  UploadFamilyRow row;
};

// Channel page options: 1048 by default, 1106 for the SMS-capable 426-byte
// loggers, 1105 for type 63 (and those loggers in SMS mode).
const TypedRow kRows[] = {
    {{1, 2}, {F::A, T::Block74, 2, true, false, false, 1048}},
    {{51, 52}, {F::A1, T::Block74, 2, true, true, true, 1048}},
    {{49}, {F::B, T::Every, 2, false, false, false, 1048}},
    {{53}, {F::C, T::Every, 1, false, false, false, 1048}},
    {{11, 66, 73}, {F::D, T::Block426Ext, 2, false, false, false, 1048}},
    {{56, 79, 81, 82, 83, 84}, {F::E, T::Block426Ext, 4, false, false, false, 1048}},
    {{60}, {F::E60, T::Block426Ext, 4, false, true, true, 1048}},
    {{65, 68}, {F::E65, T::Block426Ext, 4, false, true, true, 1106}},
    {{67, 69, 72}, {F::E67, T::Block426Ext, 2, false, true, false, 1106}},
    {{12, 13, 14, 15}, {F::G, T::Block426Ext, 4, false, true, true, 1106}},
    {{63}, {F::F, T::Block426Ext, 2, false, true, true, 1105}},
    {{10, 62}, {F::H, T::Block384, 16, false, true, true, 1048}},
    {{61}, {F::H61, T::Block384, 16, false, false, false, 1048}},
    {{71}, {F::I, T::Every, 1, false, false, false, 1048}},
    {{3}, {F::J, T::Block184, 7, true, false, false, 1048}},
    {{50}, {F::J1, T::Block184, 7, true, true, true, 1048}},
    {{4, 5, 6}, {F::K, T::Block74, 1, true, false, false, 1048}},
};

}  // namespace

// The pointer refers into the static table, so it stays valid for the whole run; an unlisted type
// such as 7 gives null.
const UploadFamilyRow* UploadFamilyOf(int type) {
  for (const TypedRow& r : kRows)
    if (In(type, r.types)) return &r.row;
  return nullptr;
}

// The sets are tested in order and do not overlap; e.g. 56 gives 0, 12 gives 6 and an unlisted 7
// gives -1.
int DefaultConnectionKind(int type) {
  if (In(type, {1, 3, 10, 56, 61})) return 0;
  if (In(type, {2, 4, 5, 6, 11, 49, 53, 66, 71, 79, 81, 84})) return 1;
  if (In(type, {50, 51, 52, 60, 62, 63, 65, 67, 68, 69, 72, 82, 83})) return 3;
  if (In(type, {12, 13, 14, 15})) return 6;
  return -1;
}

bool ReprogramsThroughGprs(int type) {
  return In(type, {12, 13, 56, 60, 63, 65, 67, 68, 69, 72, 79, 81, 82, 83, 84});
}

bool ReprogramsThroughFamily(int type) {
  return In(type, {1, 2, 3, 4, 5, 6, 10, 11, 49, 50, 51, 52, 53, 61, 62, 66, 71});
}

UploadRun BuildFamilyRun(int type, int gprsFlag, int simChanged, int locationKind) {
  UploadRun run;
  const UploadFamilyRow* row = UploadFamilyOf(type);
  const UploadFamily family = row ? row->family : UploadFamily::None;
  switch (family) {
    case F::A:
    case F::A1: {
      // Family A1 is exactly types 51 and 52, so t is 1 only for A1 and sets the fourth and fifth
      // choice fields.
      const std::int32_t t = In(type, {51, 52}) ? 1 : 0;
      run.session = UploadSessionKind::Type1;
      run.choice = UploadChoice1{1, 1, 0, t, t, 0};
      break;
    }
    case F::J:
    case F::J1: {
      const std::int32_t t = type == 50 ? 1 : 0;
      run.session = UploadSessionKind::Type3;
      run.choice = UploadChoice1{1, 1, 0, t, t, 0};
      break;
    }
    case F::K:
      run.session = UploadSessionKind::Type4;
      run.choice = UploadChoice57{1, 1, 0, 0};
      break;
    case F::B:
    case F::C:
      run.session = family == F::B ? UploadSessionKind::Type49 : UploadSessionKind::Type53;
      run.choice = UploadChoice49{1, 1, 1, 1, 0};
      break;
    case F::D:
      // Family D uses the transceiver session only when the location's kind is 7; every other kind
      // gets the Type11 session.
      run.session = locationKind == 7 ? UploadSessionKind::Transceiver : UploadSessionKind::Type11;
      run.choice = UploadChoice11{1, 0, 1, 1, 1, 0};
      break;
    case F::H:
    case F::H61: {
      // g is 1 for the H types 10 and 62 and 0 for type 61, matching the H and H61 rows.
      const std::int32_t g = In(type, {10, 62}) ? 1 : 0;
      run.session = UploadSessionKind::Type10;
      run.choice = UploadChoice10{1, 0, 1, g, g, 1, 0};
      // These sessions are not parented to the wizard, and the job also receives the rate of its
      // baud index.
      run.wizardParent = false;
      run.withRate = true;
      break;
    }
    case F::I:
      run.session = UploadSessionKind::Type71;
      run.choice = UploadChoice11{1, 0, 1, 1, 1, 0};
      run.wizardParent = false;
      run.withRate = true;
      break;
    case F::E:
    case F::E60:
    case F::E65:
    case F::E67:
    case F::F:
    case F::G: {
      // s is 1 for exactly the extended types whose rows set listPages; 56, 79, 81, 82, 83 and 84
      // give 0.
      const std::int32_t s = In(type, {12, 13, 14, 15, 60, 63, 65, 67, 68, 69, 72}) ? 1 : 0;
      run.wizardParent = false;
      run.withRate = true;
      // Type 63 leaves before r and n are worked out, so its flags carry only s.
      if (type == 63) {
        run.session = UploadSessionKind::Type63;
        run.choice = UploadChoice63Flags{{1, 0, 0, 1, 1, 1, s}};
        break;
      }
      // r needs a re-program after a firmware update and one of types 12-15, 65 or 68; e.g. type
      // 67 with gprsFlag 1 gives 0.
      const std::int32_t r = gprsFlag && In(type, {12, 13, 14, 15, 65, 68}) ? 1 : 0;
      // A changed SIM is passed on only for the types where s is 1, so a change on type 56 gives n
      // = 0.
      const std::int32_t n = s && simChanged ? 1 : 0;
      run.session = In(type, {14, 15}) ? UploadSessionKind::Type14 : UploadSessionKind::Type12;
      run.choice = UploadChoice12{1, 0, 0, 0, 1, 1, r, 1, s, n, 1, 0};
      break;
    }
    case F::None:
      break;
  }
  return run;
}
