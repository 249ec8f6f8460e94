#pragma once
// A running total of doubles as a person adding the amounts writes it. A
// plain double total of many amounts drifts into the fifteenth digit that a
// number's text shows: a hundred lines of 0.1 total 9.99999999999998, a month
// of a big shop 70303072.2200001, and 0.1 + 0.2 - 0.3 gives 5.55E-17. So the
// total keeps what each addition rounds away and adds it back (a compensated
// sum), and carries no digit below the fifteenth of its largest amount: an
// amount is known to fifteen digits, what lies below is the binary form's
// noise (10, 70303072.22, 0). Every total the windows, the reports and the
// statements show is kept so.
#include <cmath>

namespace vb {

class Sum {
public:
    void add(double v) {
        const double t = sum_ + v;
        // What the addition lost, from the smaller of the two; nothing to keep
        // once the total is no longer a finite number.
        if (std::isfinite(t)) carry_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - t) + v : (v - t) + sum_;
        sum_ = t;
        largest_ = std::fmax(largest_, std::fabs(v));
        if (v != 0) ++amounts_;
    }
    Sum& operator+=(double v) {
        add(v);
        return *this;
    }
    double value() const {
        const double s = sum_ + carry_;
        // One amount is its own total, to the last bit, as a plain sum has it:
        // the cut below would give the double nearest its fifteen digits
        // instead, which is another number (64.20000000000005 is not 64.2).
        if (amounts_ <= 1) return s;
        if (!std::isfinite(s) || largest_ == 0 || !std::isfinite(largest_)) return s;
        // The places after the point that the largest amount's fifteen digits
        // reach (fewer than none for an amount of more than fifteen digits);
        // a power of ten up to 22 is exact, so the total is the double
        // nearest to its decimal cut there. Beyond fifteen digits the total's
        // own text ends above those places.
        const int places = 14 - static_cast<int>(std::floor(std::log10(largest_)));
        if (places > 22 || places < -22) return s;
        const double power = std::pow(10.0, std::abs(places));
        const double scaled = places >= 0 ? s * power : s / power;
        if (std::fabs(scaled) >= 1e15) return s;
        // The scaling rounds: what it left out (exact, by a fused step) tells
        // on which side of a half the total stands when the scaled double
        // lands on the half itself (64.20000000000005 at 13 places is
        // 642000000000000.4547…, scaled to …000.5).
        const double lost = places >= 0 ? std::fma(s, power, -scaled) : -std::fma(scaled, power, -s);
        double whole = std::round(scaled);
        if (std::fabs(scaled - std::trunc(scaled)) == 0.5 && lost != 0) {
            const bool above = (lost > 0) == (scaled > 0);
            whole = scaled > 0 ? (above ? std::ceil(scaled) : std::floor(scaled))
                               : (above ? std::floor(scaled) : std::ceil(scaled));
        }
        return places >= 0 ? whole / power : whole * power;
    }

private:
    double sum_ = 0;
    double carry_ = 0;
    double largest_ = 0;
    long long amounts_ = 0;  // amounts other than 0 added
};

}  // namespace vb
