// TALSEN as a whole: an installation in a folder, a run, and what reached
// the paper, the work files and the screen.
#include "audit/talsen.h"

#include <gtest/gtest.h>

#include "common/cp437.h"
#include "common/error_codes.h"
#include "common/record_fields.h"
#include "params/parameters.h"
#include "tests/support/fakes.h"
#include "tests/support/installation.h"
#include "tests/support/paper.h"

namespace suite {
namespace {

using testing::ConceptSpec;
using testing::FakeMachine;
using testing::InventoryBuilder;
using testing::QueueBuilder;
using testing::ReadPaper;
using testing::SaleSpec;

std::string PluOf(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "1%04d", i);
  return buf;
}

std::string ConceptCode(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "601%04d", i);
  return buf;
}

// An inventory of `concepts` concepts, concept i having PLU 1000i.
InventoryBuilder Concepts(int concepts) {
  InventoryBuilder b;
  b.Dimensions({1, 50, 1, 50, 1, 50, 1, 50, 1, static_cast<int16_t>(std::max(concepts, 1)), 1, 50});
  b.Company("LA FONDA DEL SOL");
  for (int i = 1; i <= concepts; ++i)
    b.Concept({ConceptCode(i), "CONCEPTO " + std::to_string(i), PluOf(i)});
  return b;
}

struct TalsenTest : ::testing::Test {
  FakeMachine m;
  void Install(const InventoryBuilder& inventory, const QueueBuilder& queue,
               const std::string& parameters = "1011  ") {
    inventory.Write(m.dir.path());
    m.dir.Write("VENTAS.QUE", queue.bytes());
    m.dir.Write("PARAME.QUE", parameters + std::string(122, '0'));
  }
  int Run() { return testing::RunForTest(m.session, RunTalsen); }
  std::vector<testing::Page> Paper() { return ReadPaper(m.printer.paper()); }
  // Paper columns first..last of a line (1-based).
  static std::string Cols(const std::string& line, size_t first, size_t last) {
    std::string padded = line;
    padded.resize(std::max(padded.size(), last), ' ');
    return padded.substr(first - 1, last - first + 1);
  }
};

TEST_F(TalsenTest, ReportOfSalesPerCard) {
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale({PluOf(2), '2', "VISA"})
      .Sale({PluOf(1), '1', "AMEX"})
      .Sale({PluOf(2), '3', "AMEX", "00001.50"})
      .Sale({PluOf(2), '1', "    "})   // no card: OTROS
      .Sale({PluOf(3), '4', "VISA"});
  Install(Concepts(3), q);
  ASSERT_EQ(Run(), 0);

  EXPECT_EQ(m.shell.lines, (std::vector<std::string>{"\\KALALM2\\KALPRE", "COPY ORDER.QUE VENTAS.QUE"}));
  EXPECT_EQ(m.dir.Read("TARJET.VTA"), "VISAAMEX" + std::string(28, ' '));
  std::string sums = m.dir.Read("VTAPLU.VTA");
  ASSERT_EQ(sums.size(), 3u * 80);
  EXPECT_EQ(GetDouble(sums.substr(80, 80), 1), 2);     // concept 2, VISA
  EXPECT_EQ(GetDouble(sums.substr(80, 80), 9), 1.5);   // concept 2, AMEX
  EXPECT_EQ(GetDouble(sums.substr(80, 80), 73), 1);    // concept 2, OTROS

  auto pages = Paper();
  ASSERT_EQ(pages.size(), 1u);
  const testing::Page& p = pages[0];
  ASSERT_EQ(p.size(), 66u);
  EXPECT_EQ(p[0], " ");
  EXPECT_EQ(p[1], std::string(79, '\xCD') + " ");
  EXPECT_EQ(Cols(p[2], 2, 19), "FECHA: 22-Dic-2026");
  EXPECT_EQ(Cols(p[2], 71, 79), "HOJA:   1");
  EXPECT_EQ(Cols(p[3], 12, 36), "VENTA DE PLUS POR TARJETA");  // two left after Esc ! 41
  EXPECT_EQ(Cols(p[4], 31, 46), "LA FONDA DEL SOL");            // centred in 79, one left
  EXPECT_EQ(Cols(p[5], 2, 14), "SISTEMA TARVO");
  EXPECT_EQ(Cols(p[5], 63, 76), "HORA: 10:30:00");
  EXPECT_EQ(Cp437ToUtf8(Cols(p[7], 1, 36)), "│CONCEPT│ PLU │    DESCRIPCION     │");
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(Cp437ToUtf8(Cols(p[7], 9 * k + 36, 9 * k + 36)), "│") << k;
  EXPECT_EQ(Cols(p[7], 39, 42), "VISA");
  EXPECT_EQ(Cols(p[7], 48, 51), "AMEX");
  EXPECT_EQ(Cols(p[7], 57, 60), "    ");
  EXPECT_EQ(Cols(p[7], 119, 123), "OTROS");
  EXPECT_EQ(Cols(p[7], 129, 133), "TOTAL");
  EXPECT_EQ(Cp437ToUtf8(Cols(p[7], 136, 136)), "│");
  // Detail lines: concept 1, 2 and 3, in record order.
  EXPECT_EQ(Cols(p[9], 2, 8), "6010001");
  EXPECT_EQ(Cols(p[9], 10, 14), "10001");
  EXPECT_EQ(Cols(p[9], 16, 35), "CONCEPTO 1          ");
  EXPECT_EQ(Cols(p[9], 47, 51), "    1");   // AMEX, slot 2
  EXPECT_EQ(Cols(p[10], 38, 42), "    2");  // VISA, slot 1
  EXPECT_EQ(Cols(p[10], 47, 51), "    2");  // 1.5 rounds to 2
  EXPECT_EQ(Cols(p[10], 119, 123), "    1");  // OTROS
  EXPECT_EQ(Cols(p[10], 128, 133), "     5");  // 4.5 rounds half away from zero
  EXPECT_EQ(Cols(p[11], 38, 42), "    4");
  // Totals: the count, slot totals and the grand total.
  EXPECT_EQ(p[12], "");
  EXPECT_EQ(Cols(p[13], 1, 23), " TOTAL:    3 CONCEPTOS ");
  EXPECT_EQ(Cols(p[13], 37, 42), "     6");
  EXPECT_EQ(Cols(p[13], 46, 51), "     3");   // 1 + 1.5 = 2.5 rounds to 3
  EXPECT_EQ(Cols(p[13], 118, 123), "     1");
  EXPECT_EQ(Cols(p[13], 127, 133), "     10");  // 1 + 4.5 + 4 = 9.5
  for (size_t i = 14; i < 66; ++i) EXPECT_EQ(p[i], "") << i;

  // The run ended at the end box, with the closing text.
  EXPECT_EQ(m.session.console.Text(11, 33, 46), "FIN DE PROCESO");
  EXPECT_EQ(Cp437ToUtf8(m.session.console.Text(23, 1, 31)), " El proceso terminó, Gracias...");
  EXPECT_EQ(m.keyboard.waits(), 1);
}

}  // namespace
}  // namespace suite
