/*
 * Checks that CreateScormBuilder chooses the builder class from the LMS version in the settings.
 * Each row of a table fills new settings with a version and an edition, and the class of the
 * returned object is compared with the expected one. Versions outside 0 to 3 and settings without
 * LMS settings must give a null pointer, not an exception.
 */
#include "libscorm/scorm_builder_factory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <typeinfo>

#include "libscorm/aicc_builder.h"
#include "libscorm/blackboard_builder.h"
#include "libscorm/scorm_builder12.h"
#include "libscorm/scorm_builder2004.h"

namespace {

using namespace libscorm;

TEST(ScormBuilderFactory, PicksTheBuilderByLmsVersion)
{
  struct Row {
    std::int32_t version;
    std::int32_t edition;
    const std::type_info* type;  // null: no builder
  };
  // The edition does not affect the class: version 1 gives CScormBuilder2004 even for edition 5.
  const Row rows[] = {
      {0, 0, &typeid(CScormBuilder12)},
      {1, 0, &typeid(CScormBuilder2004)},
      {1, 1, &typeid(CScormBuilder2004)},
      {1, 2, &typeid(CScormBuilder2004)},
      {1, 5, &typeid(CScormBuilder2004)},
      {2, 0, &typeid(CAiccBuilder)},
      {3, 0, &typeid(CBlackboardBuilder)},
      {4, 0, nullptr},
      // 0xFFFFFFFF as stored in the signed field.
      {static_cast<std::int32_t>(0xFFFFFFFFu), 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "version " << row.version << ", edition " << row.edition);
    CScormSettings settings;
    auto lms = std::make_shared<CLmsSettings>();
    lms->SetLmsVersion(row.version);
    lms->SetScormEdition(row.edition);
    settings.SetLmsSettings(lms);
    const std::shared_ptr<IScormBuilder> builder = CreateScormBuilder(settings);
    if (!row.type) {
      EXPECT_EQ(builder, nullptr);
      continue;
    }
    ASSERT_NE(builder, nullptr);
    // typeid of the dereferenced object gives its exact class, so a derived builder would not pass
    // for its base.
    const auto& made = *builder;
    EXPECT_EQ(typeid(made), *row.type);
  }
}

TEST(ScormBuilderFactory, NoBuilderWithoutLmsSettings)
{
  const CScormSettings settings;
  EXPECT_EQ(CreateScormBuilder(settings), nullptr);
}

}  // namespace
