// Requests of a run counted by kind.
#pragma once

namespace lumio {

// Counts requests per kind in four fields. operator[] maps a RequestKind to its field so a caller
// can add to it, Total sums the four, and += adds another tally field by field.
enum class RequestKind { HomePage, Search, PlaceDetail, PostalCode };

struct RequestTally {
    int homePage = 0;
    int search = 0;
    int placeDetail = 0;
    int postalCode = 0;

    // PostalCode, and any value outside the four named kinds, falls through to postalCode, so a
    // reference is always returned.
    int& operator[](RequestKind kind)
    {
        switch (kind) {
        case RequestKind::HomePage:
            return homePage;
        case RequestKind::Search:
            return search;
        case RequestKind::PlaceDetail:
            return placeDetail;
        case RequestKind::PostalCode:
            break;
        }
        return postalCode;
    }
    int Total() const { return homePage + search + placeDetail + postalCode; }
    RequestTally& operator+=(const RequestTally& other)
    {
        homePage += other.homePage;
        search += other.search;
        placeDetail += other.placeDetail;
        postalCode += other.postalCode;
        return *this;
    }
};

} // namespace lumio
