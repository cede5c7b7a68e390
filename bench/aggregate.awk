# What TALSEN2 does with the queue, in awk: the quantity of every sale added
# up per PLU and card code. The queue has no line ends; run.sh cuts it into
# lines of 128 bytes with fold -b -w128 on the way in.
NR == 1 { next }
{
  type = substr($0, 9, 1)
  if (type != "1") { if (type ~ /^[023]$/) next; exit }
  mark = substr($0, 30, 1)
  plu = substr($0, 31, 5)
  if (mark == "V" || mark == "v" || substr(plu, 1, 1) == "9") next
  q = substr($0, 29, 1) + 0
  decimal = substr($0, 61, 8)
  if (decimal + 0 != 0 && substr(decimal, 6, 1) == ".") q = decimal + 0
  sum[plu, substr($0, 91, 4)] += q
}
END { for (k in sum) n++; print n " sums" }
