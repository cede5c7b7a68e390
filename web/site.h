// The site: what each path answers. Only the pages and their assets exist;
// every other path is 404, no path names a file of the folder, and every
// query value is checked before it is used (a bad one is 400 with its
// reason). Each request reads the station folder afresh through its own
// session, so the site serves requests from several threads at once; it
// never writes a file.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "common/devices.h"
#include "viewer/page_painter.h"
#include "web/web_exchange.h"

namespace talweb {

struct SiteDevices {
  suite::FileSystem& files;  // the station folder, read only
  suite::Sleeper& sleeper;   // for the short waits on a file another holds
  suite::Settings settings;
};

// The last run as read once: its results, its paper and its page, kept
// until the folder's run record or the size of a work file or of LPT1
// changes (every run rewrites its record when it starts and ends).
struct DayView;

class Site {
 public:
  explicit Site(SiteDevices devices);
  WebReply Answer(const WebRequest& request);

 private:
  WebReply Day(const WebRequest& request);
  WebReply Download(const WebRequest& request, const std::string& name);
  WebReply PageImage(const WebRequest& request, const std::string& number);
  std::shared_ptr<const DayView> TheDay();

  SiteDevices devices_;
  talview::PagePainter painter_;
  std::mutex painting_;  // one drawing at a time through the painter's fonts
  std::mutex day_mutex_;
  std::shared_ptr<const DayView> day_;
};

}  // namespace talweb
