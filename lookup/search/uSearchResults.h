#pragma once
// Reading the common result format that every service's style sheet produces: a
// SearchResults element (the document element or a child of it) holding one Release element
// per result, each with its data as attributes and optional Tracks and Images children.
// Element and attribute names match without regard to letter case. No I/O here: text in,
// releases out.

#include "core/uObjs.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <QString>

#include <libxml/tree.h>

// The text is not well-formed XML.
class ESearchResultsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the attributes, then Tracks (replacing the tracks), then Images (appended) of one
// Release element into Release. A missing or empty attribute keeps the field; numbers that do
// not read keep it too (PRICE is read with "." only, whatever the locale).
void ReadReleaseElement(TAlbumRelease &Release, xmlNodePtr Node);

// One release per Release child of SearchResults, in document order, each with DataProvider
// set; none when there is no SearchResults. Throws ESearchResultsError for text that is not XML.
std::vector<std::unique_ptr<TAlbumRelease>> ParseSearchResults(const QString &Text, const QString &DataProvider);

// Merges the first Release of a details answer into Release; false (Release untouched) when
// the answer has none. Throws ESearchResultsError for text that is not XML.
bool ParseReleaseDetails(const QString &Text, TAlbumRelease &Release);
