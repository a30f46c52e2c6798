// RFC 822 dates, address lists and news overview lines.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Accepts "[weekday,] day month year time zone" with a two- or four-digit year; the moment in
// seconds since 1970 UT, whatever the computer's time zone. Moments past 2038-01-19 03:14:07 UT
// are refused.
bool ParseRfc822Date(std::string_view text, std::time_t& time);
// The local time of the moment as a Date header text ("Mon, 03 Feb 2003 14:05:00 +0100").
std::string FormatRfc822Date(std::time_t time);
std::string FormatRfc822Date();

// The first address of an address list and its display name; rest, when given, is set to the text
// after the separating comma, or to nothing when the list ends there.
std::string ParseAddress(std::string_view text, std::string* displayName, std::optional<std::string_view>* rest,
                         bool stripComments);
// The text without its parenthesised comments, trimmed.
std::string StripAddressComments(std::string_view text);

class CMimeHeaderMap;

// Stores the fields of one overview line as Number, Subject, From, Date, Message-ID and
// References; false when it has fewer than three fields.
bool ParseOverviewLine(std::string_view line, CMimeHeaderMap& headers);
