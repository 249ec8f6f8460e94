#pragma once
// The user on the open period dialog: a year chosen in its list, "= 等于",
// "确认". Header only: the support library does not link the list tools,
// each test program that uses this does.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/forms.h"
#include "tools/timeDefineFm2.h"

namespace testsupport {

inline void applyPeriodYear(const std::string& year) {
    timeDefineFm2* f = forms::find<timeDefineFm2>();
    ASSERT_NE(f, nullptr) << "the period dialog is not open";
    const int i = f->Combo1.findText(forms::qs(year), Qt::MatchExactly);
    ASSERT_GE(i, 0) << "no year " << year;
    f->Combo1.setCurrentIndex(i);
    emit f->Combo1.activated(i);
    f->Option5.click();
    f->Command1.click();
}

}  // namespace testsupport
