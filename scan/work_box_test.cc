/*
 * Checks the work box on a fake machine by reading characters and colours back from its console.
 * One test follows a run's screen in order: the frame, a progress figure, the end box with its
 * key, and the closing text.
 */
#include "scan/work_box.h"

#include <gtest/gtest.h>

#include "common/cp437.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

TEST(WorkBox, FrameTitlesAndDarkEdge) {
  testing::FakeMachine m;
  Console& c = m.session.console;
  DrawWorkBox(m.session, kConsumptionSubject);
  EXPECT_EQ(Cp437ToUtf8(c.Text(8, 27, 51)), "┌───────────────────────┐");
  EXPECT_EQ(Cp437ToUtf8(c.Text(13, 27, 51)), "│ Avance        %       │");
  EXPECT_EQ(c.Text(9, 29, 49), "Calculando consumo   ");
  EXPECT_EQ(c.At(9, 29).colour, ColourByte(4, 7));
  EXPECT_EQ(c.At(8, 27).colour, ColourByte(15, 7));
  EXPECT_EQ(c.At(9, 51).colour, ColourByte(0, 7));   // dark right edge
  EXPECT_EQ(c.At(14, 28).colour, ColourByte(0, 7));  // dark lower edge
  // The lower edge starts one column further right, so this corner stays light.
  EXPECT_EQ(c.At(14, 27).colour, ColourByte(15, 7));
  EXPECT_EQ(c.Text(23, 1, 25), " Calculando consumo ...  ");
  EXPECT_EQ(c.At(23, 2).colour, ColourByte(16, 15));
  ShowWorkProgress(m.session, 3, 8);
  // 3 x 100 / 8 is 37.50, padded to six places in columns 37 to 42.
  EXPECT_EQ(c.Text(13, 37, 43), " 37.50%");  // the frame's "%" right after the figure
  EXPECT_EQ(c.At(13, 37).colour, ColourByte(1, 7));

  // Typed beforehand, because WaitAtEndBox waits for a key.
  m.keyboard.TypeText("\r");
  WaitAtEndBox(m.session);
  EXPECT_EQ(Cp437ToUtf8(c.Text(11, 27, 51)), "│     FIN DE PROCESO    │");
  EXPECT_EQ(c.At(11, 33).colour, ColourByte(1, 7));
  EXPECT_EQ(c.Text(23, 1, 23), " ENTER para continuar  ");
  EXPECT_EQ(c.At(23, 23).colour, ColourByte(15, 1));
  EXPECT_EQ(c.TakeBells(), 6);
  ShowRunEnded(m.session);
  EXPECT_EQ(Cp437ToUtf8(c.Text(23, 1, 31)), " El proceso terminó, Gracias...");
}

}  // namespace
}  // namespace suite
