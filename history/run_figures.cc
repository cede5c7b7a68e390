/*
 * Fills a SavedRun from the work files in a station folder, with one reader for TALSEN and one for
 * the group programs. Both first make sure that the files they need exist, then fill the company,
 * settings and column codes, and last append the items in the order the files give them. A Refusal
 * can come after part of the run is filled, and the items are appended without clearing the list,
 * so the caller should pass a fresh run and drop it when a Refusal is thrown.
 */
#include "history/run_figures.h"

#include "audit/consumption.h"
#include "audit/consumption_report.h"
#include "audit/sales.h"
#include "audit/talsen_results.h"
#include "common/cp437.h"
#include "common/trim_blanks.h"
#include "groups/group_report.h"
#include "groups/plu_list.h"
#include "groups/plu_results.h"
#include "groups/variants.h"
#include "params/parameters.h"
#include "scan/inventory.h"

namespace suite {
namespace {

// A text of the suite's files (CP437, fixed width) as the history keeps it:
// UTF-8, without the trailing blanks and NULs.
std::string StoredText(std::string_view cp437) {
  // Leading blanks stay. The trimming is done on the CP437 bytes, before the conversion.
  return Cp437ToUtf8(TrimBlanks(std::string(cp437), TrimEnds::kTrailing, kBlanksOrNuls));
}

// Tests only that the file exists; whether its contents fit is left to the readers.
void Require(Session& s, const std::string& name, const std::string& what) {
  if (!s.env.files->Exists(name)) throw Refusal{name + " is missing: " + what};
}

// Does not go through StoredText: trimming would turn the four blanks of a free entry into an
// empty text.
void TakeCodes(const CardTable& table, SavedRun* run) {
  for (size_t k = 0; k < 9; ++k) run->codes[k] = Cp437ToUtf8(table.codes[k]);
}

// One item per concept that Next hands over. Only a file that is too short is refused: 100 records
// for 120 concepts stop the save, while 120 or more pass.
void ReadSales(Session& s, TalsenReadBack& f, SavedRun* run) {
  SoldConcepts concepts(s, f);
  // The run zeroes the sums of every concept it walks: a shorter file was
  // left by a run on another inventory.
  if (f.sums.RecordCount() < concepts.walked())
    throw Refusal{"VTAPLU.VTA holds " + std::to_string(f.sums.RecordCount()) + " records for " +
                      std::to_string(concepts.walked()) +
                      " concepts: the work files and the inventory are not of the same run"};
  SoldConcept sold;
  while (concepts.Next(&sold)) {
    SavedItem item;
    item.kind = ItemKind::kSales;
    item.code = StoredText(GetText(sold.concept, 1, 7));
    item.plu = StoredText(sold.plu);
    item.description = StoredText(GetText(sold.concept, 9, 192));
    item.quantities = sold.sums;
    run->items.push_back(std::move(item));
  }
}

// Every ingredient consumed: a period report may narrow them to a
// selection by the flags kept with each.
void ReadConsumption(Session& s, TalsenReadBack& f, SavedRun* run) {
  // The 0 applies no selection. The one the run was set to is still kept in run->selection, so a
  // report can narrow the items later.
  ConsumedIngredients ingredients(s, f, 0);
  ConsumedIngredient consumed;
  while (ingredients.Next(&consumed)) {
    SavedItem item;
    item.kind = ItemKind::kConsumption;
    item.code = StoredText(GetText(consumed.ingredient, 1, 7));
    item.description = StoredText(GetText(consumed.ingredient, 9, 45));
    item.loose_per_whole = consumed.figures.loose_per_whole;
    item.selections = consumed.selections;
    item.quantities = consumed.figures.slots;
    run->items.push_back(std::move(item));
  }
}

void ReadTalsenRun(Session& s, SavedRun* run) {
  // These tests come before TalsenReadBack is set up on the files, so that a wrong folder is
  // refused with a reason the operator can act on.
  Require(s, kNameFile, "this folder has no inventory (is it a station's data folder?)");
  Require(s, kSalesFile, "no run of talsen has left its result here");
  Require(s, kCardTableFile, "no run of talsen has left its result here");
  AuditParameters parameters;
  // Without a parameter file the defaults of AuditParameters hold.
  if (s.env.files->Exists(kAuditParameterFile)) parameters = ReadAuditParameters(s);
  TalsenReadBack f(s);
  // Talsen and the group programs leave their results under the same file name, so the first
  // record has to tell whose they are. Without this test, PLU entries would be read as sums per
  // concept.
  if (HoldsPluEntry(f.sums.Read(1)))
    throw Refusal{"VTAPLU.VTA holds the PLU list of a group program, not the sales of talsen:"
                      " the work files are not of the run that ended last"};
  run->company = StoredText(CompanyName(f.inventory.control.Read(1)));
  run->whole_and_loose = parameters.whole_and_loose;
  run->selection = parameters.selection;
  TakeCodes(ParseCardTable(f.cards.Read(1)), run);
  ReadSales(s, f, run);
  // TALSEN works out the consumption only when it prints it; otherwise
  // VTAINS.VTA still holds an earlier run's.
  if (parameters.print_consumption) {
    // Required only here, since a run that printed no consumption can be saved without this file.
    Require(s, kConsumptionFile, "the run's consumption is not here");
    ReadConsumption(s, f, run);
  }
}

void ReadGroupRun(Session& s, const std::string& program, SavedRun* run) {
  Require(s, kSalesFile, "no run of " + program + " has left its result here");
  Require(s, kCardTableFile, "no run of " + program + " has left its result here");
  Require(s, kPluListFile, "the PLU list of the last run is not here");
  // The same file that ReadTalsenRun takes as sums per concept, read here in records of the PLU
  // length.
  RecordFile plus(s, kSalesFile, kPluRecordLength, OpenMode::kReadOnly, 0, Caching::kReadAhead);
  GroupParameters parameters;
  if (s.env.files->Exists(kGroupParameterFile)) parameters = ReadGroupParameters(s);
  RecordFile groups(s, kCardTableFile, kCardTableLength, OpenMode::kReadOnly);
  run->company = StoredText(parameters.company);
  run->amounts = program == "TALSEN6";
  TakeCodes(ParseCardTable(groups.Read(1)), run);
  PluResults results(s, plus);
  PluRecord plu;
  // Any step other than a PLU before the end refuses the whole run; skipping the record would save
  // a day with items missing and no sign of it.
  for (PluResults::Step step; (step = results.Next(&plu)) != PluResults::kEnd;) {
    if (step != PluResults::kPlu)
      throw Refusal{"VTAPLU.VTA does not hold the PLU list of ASC-B (record " +
                        std::to_string(results.record()) + "): the work files are not of one run"};
    // A PLU that the group's parameters keep off the report is not saved either, so a period adds
    // up what the daily reports showed.
    if (!GroupReportLists(parameters, plu)) continue;
    SavedItem item;
    item.kind = ItemKind::kPlu;
    item.code = StoredText(plu.code);
    item.description = StoredText(plu.name);
    item.quantities = plu.quantities;
    // TALSEN6 prints the amount of every quantity it prints.
    if (run->amounts) item.amounts = plu.amounts;
    run->items.push_back(std::move(item));
  }
}

}  // namespace

// The name must match exactly. The run's identity is left untouched, to be filled separately.
void ReadRunFigures(Session& s, const std::string& program, SavedRun* run) {
  if (program == "TALSEN")
    ReadTalsenRun(s, run);
  else if (GroupVariantNamed(program) != nullptr)
    ReadGroupRun(s, program, run);
  else
    throw Refusal{"the last run was of " + program + ", which leaves no figures to save"};
}

}  // namespace suite
