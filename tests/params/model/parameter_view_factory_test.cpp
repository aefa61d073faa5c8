/*
 * Checks GetLoggerIdFromView, which reads the logger id where each type's layout keeps it and
 * splits it into two parts. It also checks CLoggerSession::GetLoggerId, which goes through the
 * same view. Numeric ids are a little-endian word and come out as underscore-padded digits. Text
 * ids drop the first byte, are upper-cased, and have '.' turned into '_', so _z9.1abc gives Z9_1
 * and ABC. Types 144, 7 and 59 give empty parts.
 */
#include "params/model/parameter_view_factory.h"

#include <gtest/gtest.h>

#include <string>

#include "params/model/logger_session.h"
#include "view_test_support.h"

namespace {

using namespace view_test;

class ViewFactoryTest : public ViewTest {};

// Each type's id is read where its view reads it.
TEST_F(ViewFactoryTest, GetLoggerIdFromView_ReadsEachLayoutsId) {
  struct Case {
    int type;
    int offset;
    Bytes id;
    const char* part1;
    const char* part2;
  };
  const Bytes text = Text("_abc1xyz");
  // Types 4 and 48 give the same parts for 0x04D2 as types 1 and 57 give for 0x84D2.
  const Case cases[] = {
      {1, 0, Le16(0x84D2), "__12", "_34"},
      {52, 0, Le16(0x84D2), "__12", "_34"},
      {4, 0, Le16(0x04D2), "__12", "_34"},
      {48, 0, Le16(0x04D2), "__12", "_34"},
      {57, 0, Le16(0x84D2), "__12", "_34"},
      {144, 0, Le16(0x84D2), "", ""},
      {3, 14, text, "ABC1", "XYZ"},
      {50, 14, Text("_z9.1abc"), "Z9_1", "ABC"},
      {49, 18, Le16(0x84D2), "__12", "_34"},
      {53, 74, text, "ABC1", "XYZ"},
      {10, 44, text, "ABC1", "XYZ"},
      {61, 44, text, "ABC1", "XYZ"},
      {11, 38, text, "ABC1", "XYZ"},
      {73, 38, text, "ABC1", "XYZ"},
      {12, 38, text, "ABC1", "XYZ"},
      {63, 38, text, "ABC1", "XYZ"},
      {82, 38, text, "ABC1", "XYZ"},
      {71, 2, text, "ABC1", "XYZ"},
      {75, 2, text, "ABC1", "XYZ"},
      {83, 2, text, "ABC1", "XYZ"},
      {7, 0, text, "", ""},
      {59, 0, text, "", ""},
  };
  for (const Case& c : cases) {
    // The area is zeroed and the outputs start as "stale", so an empty result shows the outputs
    // were cleared.
    Fill(0);
    Put(c.offset, c.id);
    std::string part1 = "stale", part2 = "stale";
    GetLoggerIdFromView(c.type, area(), part1, part2);
    EXPECT_EQ(part1, c.part1) << c.type;
    EXPECT_EQ(part2, c.part2) << c.type;
  }
}

// The session asks the view, so the 184-byte view normalises the stored id
// of the downloaded block as it reads it.
TEST_F(ViewFactoryTest, Session_ReadsTheIdThroughTheView) {
  CLoggerSession session;
  PutAt(session.BlockArea(), 14, Text("_z9.1abc"));
  // Type 3 reads the 14-offset text id, and reading through the session also rewrites the id in
  // the area as _Z9_1ABC.
  session.SetType(3, 0, 0);
  std::string part1, part2;
  session.GetLoggerId(part1, part2);
  EXPECT_EQ(part1, "Z9_1");
  EXPECT_EQ(part2, "ABC");
  EXPECT_EQ(Bytes(session.BlockArea() + 14, session.BlockArea() + 22), Text("_Z9_1ABC"));

  PutAt(session.BlockArea(), 38, Text("_abc1xyz"));
  // Type 84 reads its id at 38, not at the control block's 538.
  session.SetType(84, 0, 0);
  session.GetLoggerId(part1, part2);
  EXPECT_EQ(part1, "ABC1");
  EXPECT_EQ(part2, "XYZ");
}

}  // namespace
