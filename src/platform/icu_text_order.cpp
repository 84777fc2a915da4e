/*
 * Compares UTF-8 texts in the sort order of a language, using an ICU collator chosen by locale
 * tag. A tag that cannot be parsed, or whose collator cannot be created, falls back to the root
 * locale, so a bad tag still gives an order. The result is null when no collator exists even for
 * the root.
 */
#include "platform/icu_text_order.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>

namespace tovik {
namespace {

class IcuTextOrder : public TextOrder {
   public:
    explicit IcuTextOrder(std::unique_ptr<icu::Collator> collator) : collator_(std::move(collator)) {}
    bool before(std::string_view a, std::string_view b) const override {
        UErrorCode status = U_ZERO_ERROR;
        // Strictly less: two equal texts are not before each other in either direction, as a
        // sort's comparator requires.
        return collator_->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                      icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())),
                                      status) == UCOL_LESS;
    }

   private:
    std::unique_ptr<icu::Collator> collator_;
};

}  // namespace

// As a page's string comparison sets it up: canonically equivalent texts equal.
std::unique_ptr<TextOrder> IcuTextOrders::open(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale named = icu::Locale::forLanguageTag(locale, status);
    if (U_FAILURE(status)) named = icu::Locale::getRoot();
    // ICU functions do nothing when handed a failed status, so an earlier failure must be cleared
    // first.
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(named, status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (!collator) return nullptr;
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    return std::make_unique<IcuTextOrder>(std::move(collator));
}

}  // namespace tovik
