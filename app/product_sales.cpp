/*
 * Keeps one process-wide opener in a function-local static, created on first use, so registering
 * works however early it happens; an empty opener yields false.
 */
#include "app/product_sales.h"

#include <utility>

namespace app {

namespace {
ProductSalesOpener& opener() {
    static ProductSalesOpener o;
    return o;
}
}  // namespace

void registerProductSalesOpener(ProductSalesOpener o) { opener() = std::move(o); }

bool openProductSales(const std::string& productNo, const std::string& productName, bool fromPeriod) {
    const ProductSalesOpener& o = opener();
    return o ? o(productNo, productName, fromPeriod) : false;
}

}  // namespace app
