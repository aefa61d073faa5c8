/*
 * Asks for zone and location keys and names in a four-field form that starts empty, and returns
 * them in order.
 */
#include "platform/siblings/wyndrel_location_select.h"

#include <vector>

#include "platform/siblings/sibling_form.h"

int WyndrelDLLViewLocationSelect(ui::Window* parent, const HostContext* /*context*/,
                                 const std::uint8_t* /*permissions*/, const std::string& title,
                                 CSystemSettings* /*settings*/, ui::ImageList* /*imageList*/,
                                 COfficeNameTable* /*officeNames*/, int /*zero*/, int* outValue,
                                 LocationPick* out) {
  // Set to 0 before the form runs, so outValue also holds 0 after a cancel.
  if (outValue) *outValue = 0;
  std::vector<siblings::FormField> fields = {
      {wyndrel::kZoneKey, "<Zone>", {}},
      {wyndrel::kZoneText, "<Zone name>", {}},
      {wyndrel::kLocationKey, "<Location>", {}},
      {wyndrel::kLocationText, "<Location name>", {}},
  };
  if (!siblings::RunForm(parent, wyndrel::kTemplate, title, fields)) return 0;
  // The fields are listed in LocationPick's member order, so they map across by index.
  if (out) *out = LocationPick{fields[0].text, fields[1].text, fields[2].text, fields[3].text};
  return 1;
}
