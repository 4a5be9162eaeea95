#pragma once
// What the table page's source files share: not part of the page's interface.

#include "page/PageOperations.h"
#include "ui/PageViewAdapter.h"
#include "ui/TablePage.h"

#include <string_view>
#include <utility>

template <typename Operation, typename... More>
void TablePage::Run(Operation &&Op, More &&...Arguments) {
  PageViewAdapter view(Ui);
  Op(Page, view, std::forward<More>(Arguments)...);
}

namespace table_page {

// A fill's lines: it writes none.
class NoLines final : public LineSink {
 public:
  void AppendLine(std::string_view) override {}
};

}  // namespace table_page
