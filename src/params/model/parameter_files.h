#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/comms_settings_image.h"
#include "common/parameter_image.h"

// The files that keep a logger's blocks apart from a logger: a site's
// parameter file ("R<zone><location>.HHH" in the location's folder), the
// last-known files of a calling logger ("R<id>.rdo" with its settings and
// "R<id>.HHH" with its main block, in the folder of the logger id) and the
// data-header files that stored downloads carry. All are record files; what
// comes from them is outside input, checked for size before it is used.

// Writes the block as record {1, recordId} of the site's parameter file,
// replacing an older one. 1 when written; 0 when the location is not stored
// (nothing is written) or the write failed (logged to "FileErrors.txt").
int SaveParameterBlock(const char* zoneId, const char* locationId, const std::uint8_t* block,
                       std::size_t size, int recordId);
// 0 with the buffer filled; -2 when the location is not stored; -1 when the
// file holds no record {1, recordId} of exactly size bytes. The buffer is
// only written on success. With shortest below size, a record of shortest
// bytes or more fills only the buffer's first bytes (an older, shorter form
// of the block).
int LoadParameterBlock(const char* zoneId, const char* locationId, std::uint8_t* buffer, std::size_t size,
                       int recordId, std::size_t shortest = 0);

// Only for the call-out types: the settings (when given) go to the ".rdo"
// file, created readable by its owner only, and the block (when given, and
// the type keeps one) to the ".HHH" file. False when a write failed or the id
// cannot name a file; the failure is logged to "FileErrors.txt".
bool SaveLastKnownParameters(const CommsSettingsImage* image, const char* idText, int type,
                             const std::uint8_t* block);
// The image gets its defaults and then what the ".rdo" file holds; with a
// block (the type's block at the start of a block area), the type's record
// of the ".HHH" file, or the type's last-known defaults when there is none,
// and its stamps checked.
void LoadLastKnownParameters(CommsSettingsImage& image, const char* idText, std::uint8_t* block, int type);
// How many last-known settings a type keeps (a control shows only for a
// positive count).
int GetLastKnownItemCount(int type);
// 1 when the id parts are already in the type's form; otherwise 0 and the
// form expected ('n' for every character that is not '_') in pattern.
int CheckLoggerIdForm(int type, const char* part1, const char* part2, std::string& pattern);

// The block of a data-header file, chosen by its record id, placed in the
// image with its companion record (extension or second block). 1 when a
// block was placed; 0 without one, or when the chosen record is of a short
// form (its type is still reported). A file that is no sound record file
// leaves the image as it was.
int ReadDataHeaderFile(const char* path, ParameterImage& image, int* typeCode, int* secondBlock);
