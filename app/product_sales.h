#pragma once
// The drill-down into one product's sales (the window goodsSalesFm2) from a
// window of another subsystem whose lines name products. The subsystem of the
// window registers how it opens (its registration function, called by the
// program's main); the others reach it here, never by including its window.
#include <functional>
#include <string>

namespace app {

// Opens the window on the product's lines of buyList, or of the period copy
// buyList2 when fromPeriod; says so and returns false when the product has no
// lines there. Returns whether the window is shown.
using ProductSalesOpener =
    std::function<bool(const std::string& productNo, const std::string& productName, bool fromPeriod)>;

// A second registration replaces the first; nullptr forgets it (for tests).
void registerProductSalesOpener(ProductSalesOpener opener);
// Runs the registered opener; false (nothing shown) when none is registered.
bool openProductSales(const std::string& productNo, const std::string& productName, bool fromPeriod);

}  // namespace app
