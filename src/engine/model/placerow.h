// The row of one place: the 22 CSV columns, code page 932 texts.
#pragma once

#include <array>
#include <string>

namespace lumio {

inline constexpr std::size_t kPlaceColumnCount = 22;
using PlaceRow = std::array<std::string, kPlaceColumnCount>;

// Column numbers in header order.
enum PlaceColumn : std::size_t {
    kColName = 0,       // 店舗名
    kColCategory1 = 1,  // カテゴリ1
    kColCategory2 = 2,  // カテゴリ2
    kColIntro = 3,      // 店舗紹介
    kColPostalCode = 4, // 郵便番号
    kColAddress = 5,    // 住所
    kColAccess = 6,     // アクセス
    kColTel = 7,        // 電話番号
    kColHomePage = 8,   // ホームページ
    kColInstagram = 9,  // instagram
    kColFacebook = 10,  // Facebook
    kColHours = 11,     // 営業時間
    kColHolidays = 12,  // 定休日
    kColLunchBudget = 13,
    kColDinnerBudget = 14,
    kColPayPay = 15,   // PayPay支払い
    kColFeatures = 16, // その他の情報
    kColReviews = 17,  // 口コミ数
    kColRating = 18,   // 評価数
    kColLatitude = 19,
    kColLongitude = 20,
    kColPageUrl = 21,
};

} // namespace lumio
