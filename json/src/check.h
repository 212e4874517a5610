// Failed checks: one line on standard error, then the caller goes on with a
// default result (see jsonv.h). Never aborts and never throws.
#pragma once

namespace jsonv::detail {

void ReportFailedCheck(const char* expression, const char* file, int line);

}  // namespace jsonv::detail

// Evaluates to the truth of the expression; writes the failed-check line when
// it is false.
#define JSONV_CHECK(expression) \
  ((expression) ? true : (::jsonv::detail::ReportFailedCheck(#expression, __FILE__, __LINE__), false))
