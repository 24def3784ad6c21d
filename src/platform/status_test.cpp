/*
 * Checks that Status::update replaces a success but keeps the first failure, its code and file
 * name together.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

using platform::Status;

TEST(StatusTest, UpdateKeepsTheFirstFailureOfASequence) {
    Status s;
    EXPECT_TRUE(s.isOk());
    s.update(Status::ok());
    EXPECT_TRUE(s.isOk());
    s.update(Status::error(5, "ZETT.KI3"));
    s.update(Status::error(101, "ZETT.KE3"));
    s.update(Status::ok());
    EXPECT_EQ(s.code(), 5);
    EXPECT_EQ(s.file(), "ZETT.KI3");
}
