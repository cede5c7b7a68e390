// The page "/origen/CODE": where an ingredient's consumption in the last
// run came from, dish by dish and card by card (the where-used table of
// talcsv origen), and per card the sum of its rows beside the figure the
// consumption report prints for it, which they add up to.
#pragma once

#include <string>

#include "common/session.h"
#include "web/web_exchange.h"

namespace talweb {

// CODE must be an ingredient's code (seven digits, as the reports print
// it): anything else is 400, an ingredient the run did not use 404.
WebReply OriginPage(suite::Session& s, const std::string& code);

}  // namespace talweb
