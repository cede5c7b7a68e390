/*
 * Holds the page styling and the table sorting as raw string literals. The script gives each
 * heading button of a table marked data-ordenable a click handler that reorders the rows of the
 * first tbody, so a tfoot stays in place. The aria-sort attribute is both the script's memory and
 * its link to the style sheet, which draws the arrow from it: a first click finds no "ascending"
 * and sorts upward, the second finds it and sorts downward. Rows are moved by appendChild, not
 * copied. Headings come from the first row of thead, so its cells must line up with the body's
 * columns.
 */
#include "web/assets.h"

namespace talweb {

// The variables on :root are the palette that later rules share. The two media blocks must stay
// last, because they override rules of equal specificity above them. On narrow screens the run box
// stops floating its terms, and the 10rem margin that made room for them goes to 0 as well. In
// print, .tabla gives up its scrolling, which would cut off columns on paper, and each .hoja is
// kept whole and ends its page. The raw literal leaves the backslash in \25B2 for the browser to
// read. Class names such as corrida, parcial and hoja must match those written in web/day_page.cc.
const char kStyleSheet[] = R"css(:root { --tinta: #1b1b1b; --papel: #fffdf7; --linea: #c9c2b0; --marca: #7a3b00; }
* { box-sizing: border-box; }
body { margin: 0; font: 16px/1.45 "DejaVu Sans", system-ui, sans-serif; color: var(--tinta); background: #f3f1ea; }
header { background: #2d2a24; color: #fff; padding: .6rem 1rem; }
header h1 { font-size: 1.25rem; margin: .3rem 0 0; }
nav a { color: #ffe2b8; margin-right: 1.2rem; font-weight: bold; }
main { padding: .8rem 1rem 2rem; max-width: 80rem; }
h2 { font-size: 1.1rem; margin: 1.6rem 0 .5rem; border-bottom: 2px solid var(--linea); }
.corrida { background: var(--papel); border: 1px solid var(--linea); padding: .6rem .8rem; }
.corrida dt { font-weight: bold; float: left; clear: left; width: 10rem; }
.corrida dd { margin: 0 0 .2rem 10rem; }
.aviso { background: #fff0d6; border-left: 4px solid var(--marca); padding: .5rem .8rem; }
.parcial { background: #ffe0e0; border-left: 4px solid #a00000; padding: .5rem .8rem; font-weight: bold; }
.descargas a { display: inline-block; margin: .2rem .6rem .2rem 0; padding: .3rem .7rem; border: 1px solid var(--marca); border-radius: 4px; color: var(--marca); text-decoration: none; }
.tabla { overflow-x: auto; -webkit-overflow-scrolling: touch; }
table.cifras { border-collapse: collapse; background: var(--papel); font-size: .9rem; margin-bottom: .5rem; }
table.cifras caption { text-align: left; font-weight: bold; padding: .3rem 0; }
table.cifras th, table.cifras td { border: 1px solid var(--linea); padding: .2rem .45rem; white-space: nowrap; }
table.cifras .n { text-align: right; font-variant-numeric: tabular-nums; }
table.cifras thead th { background: #e9e3d3; position: sticky; top: 0; }
table.cifras th button { font: inherit; font-weight: bold; background: none; border: 0; padding: 0; cursor: pointer; color: inherit; }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
table.cifras tfoot th, table.cifras tfoot td { font-weight: bold; background: #efe9da; }
.hoja { margin: 0 0 1rem; }
.hoja pre { background: #fff; border: 1px solid var(--linea); padding: .5rem; overflow-x: auto; font: 11px/1.2 "DejaVu Sans Mono", monospace; margin: 0; }
.hoja figcaption { font-size: .85rem; color: #555; }
form.periodo label { margin-right: .8rem; }
.grafica { max-width: 100%; height: auto; background: #fff; border: 1px solid var(--linea); }
@media (max-width: 40rem) {
  body { font-size: 15px; }
  main { padding: .5rem; }
  .corrida dt { float: none; width: auto; }
  .corrida dd { margin-left: 0; }
}
@media print {
  body { background: #fff; font-size: 10pt; }
  header nav, .descargas, .hoja figcaption a, script { display: none; }
  header { background: none; color: #000; padding: 0; }
  main { max-width: none; padding: 0; }
  .tabla { overflow: visible; }
  table.cifras { font-size: 8pt; }
  table.cifras th button::after { content: none; }
  .hoja { break-inside: avoid; page-break-after: always; }
  .hoja pre { border: 0; overflow: visible; font-size: 6pt; }
}
)css";

// Sorts a table's body by the clicked column: as numbers when every filled
// cell of the column is one (an empty figure is 0), else as text; a second
// click reverses the order.
const char kSortScript[] = R"js("use strict";
(function () {
  function value(row, column) {
    var cell = row.cells[column];
    return cell ? cell.textContent.trim() : "";
  }
  function numeric(rows, column) {
    return rows.every(function (row) {
      var v = value(row, column);
      return v === "" || !isNaN(Number(v));
    });
  }
  function sort(table, column, header) {
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    var descending = header.getAttribute("aria-sort") === "ascending";
    var asNumbers = numeric(rows, column);
    rows.sort(function (a, b) {
      var x = value(a, column), y = value(b, column), order;
      if (asNumbers) order = (Number(x) || 0) - (Number(y) || 0);
      else order = x.localeCompare(y, "es");
      return descending ? -order : order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th) {
      th.setAttribute("aria-sort", "none");
    });
    header.setAttribute("aria-sort", descending ? "descending" : "ascending");
  }
  Array.prototype.forEach.call(document.querySelectorAll("table[data-ordenable]"), function (table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, column) {
      var button = th.querySelector("button");
      if (button) button.addEventListener("click", function () { sort(table, column, th); });
    });
  });
})();
)js";

}  // namespace talweb
