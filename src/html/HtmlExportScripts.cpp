/*
 * Holds the page and script texts of an export and fills in those that vary. The calendar works as
 * four frames: frame 0 keeps the tasks and diary, frame 1 is the date bar, frames 2 and 3 show the
 * month and the day. Once loaded, the data page calls showDate in frame 1, which stores the date
 * and passes it to the two views; they read the tasks back from frame 0. The selector head,
 * Data.js and the data page are printf-style formats whose placeholders must match their argument
 * lists in order, while the other texts are handed out unchanged.
 */
#include "html/HtmlExportScripts.h"

#include "html/HtmlExportFormat.h"

#include <cstdio>

namespace {

// Functions the calendar pages share; the data page (frame 0) declares the days.
constexpr const char* kCalendarJs = R"JS(// Calendar pages of an exported calendar.
var g_aMonthNames = ['January','February','March','April','May','June','July','August','September','October','November','December'];
function getMonthName(nMonth) { return g_aMonthNames[nMonth - 1]; }
function getMonthLength(nYear, nMonth) { return new Date(nYear, nMonth, 0).getDate(); }
function date2index(nYear, nMonth, nDay) { return nYear * 10000 + nMonth * 100 + nDay; }
function getDay(nYear, nMonth, nDay, bCreate) {
  var k = date2index(nYear, nMonth, nDay);
  var o = g_oDays[k];
  if (!o && bCreate) { o = { Tasks: [], Diary: null }; g_oDays[k] = o; }
  return o ? o : null;
}
function DaysToDate(nDays) { var d = new Date(1970, 0, 1); d.setDate(d.getDate() + nDays); return d; }
function dayNumber(nYear, nMonth, nDay) { return Math.round(Date.UTC(nYear, nMonth - 1, nDay) / 86400000); }
function inRange(o, nYear, nMonth, nDay) {
  var n = dayNumber(nYear, nMonth, nDay);
  var b = dayNumber(o.Begin.getFullYear(), o.Begin.getMonth() + 1, o.Begin.getDate());
  var u = dayNumber(o.Until.getFullYear(), o.Until.getMonth() + 1, o.Until.getDate());
  return n >= b && (o.Until.getFullYear() < 1971 || n <= u);
}
var g_aDayNames = ['Sun','Mon','Tue','Wed','Thu','Fri','Sat'];
function recDaily(Begin, Until, Every) { this.Begin = Begin; this.Until = Until; this.Every = Every > 0 ? Every : 1; }
recDaily.prototype.occursOn = function(nYear, nMonth, nDay) {
  if (!inRange(this, nYear, nMonth, nDay)) return false;
  var d = dayNumber(nYear, nMonth, nDay) - dayNumber(this.Begin.getFullYear(), this.Begin.getMonth() + 1, this.Begin.getDate());
  return d % this.Every == 0;
};
function recWeekly(Begin, Until, Every) { this.Begin = Begin; this.Until = Until; this.Every = Every > 0 ? Every : 1;
  this.Sun = this.Mon = this.Tue = this.Wed = this.Thu = this.Fri = this.Sat = false; }
recWeekly.prototype.occursOn = function(nYear, nMonth, nDay) {
  if (!inRange(this, nYear, nMonth, nDay)) return false;
  var w = new Date(nYear, nMonth - 1, nDay).getDay();
  var weeks = Math.floor((dayNumber(nYear, nMonth, nDay) - dayNumber(this.Begin.getFullYear(), this.Begin.getMonth() + 1, this.Begin.getDate()) + this.Begin.getDay()) / 7);
  return this[g_aDayNames[w]] && weeks % this.Every == 0;
};
function recMonthly(Begin, Until, Every) { recWeekly.call(this, Begin, Until, Every);
  this.Week1 = this.Week2 = this.Week3 = this.Week4 = this.Week5 = false; }
recMonthly.prototype.occursOn = function(nYear, nMonth, nDay) {
  if (!inRange(this, nYear, nMonth, nDay)) return false;
  var months = (nYear - this.Begin.getFullYear()) * 12 + nMonth - 1 - this.Begin.getMonth();
  var w = new Date(nYear, nMonth - 1, nDay).getDay();
  var week = Math.floor((nDay - 1) / 7) + 1;
  return months % this.Every == 0 && this[g_aDayNames[w]] && this['Week' + week];
};
function recDayOfMonth(Begin, Until, DOM, Every) { this.Begin = Begin; this.Until = Until; this.DOM = DOM; this.Every = Every > 0 ? Every : 1; }
recDayOfMonth.prototype.occursOn = function(nYear, nMonth, nDay) {
  if (!inRange(this, nYear, nMonth, nDay)) return false;
  var months = (nYear - this.Begin.getFullYear()) * 12 + nMonth - 1 - this.Begin.getMonth();
  return months % this.Every == 0 && nDay == Math.min(this.DOM, getMonthLength(nYear, nMonth));
};
function recYearly(Begin, Until, nMonth, DOM, Every) { this.Begin = Begin; this.Until = Until; this.Month = nMonth; this.DOM = DOM; this.Every = Every > 0 ? Every : 1; }
recYearly.prototype.occursOn = function(nYear, nMonth, nDay) {
  if (!inRange(this, nYear, nMonth, nDay)) return false;
  return (nYear - this.Begin.getFullYear()) % this.Every == 0 && nMonth == this.Month && nDay == this.DOM;
};
function pad2(n) { return n < 10 ? '0' + n : '' + n; }
function formatDate(nYear, nMonth, nDay) { return getMonthName(nMonth) + ' ' + nDay + ', ' + nYear; }
function formatTime(nHour, nMinute) { return pad2(nHour) + ':' + pad2(nMinute); }
function getDiaryMessage(nYear, nMonth, nDay) { var o = getDay(nYear, nMonth, nDay, false); return o ? o.Diary : null; }
function showDiaryMessage(nYear, nMonth, nDay) { var s = getDiaryMessage(nYear, nMonth, nDay); if (s) alert(s); }
function IsTickler(oTask) { return oTask.Hb == 0 && oTask.Mb == 0 && oTask.He == 0 && oTask.Me == 0; }
)JS";

// The bar pages find the data page as frame 0 of the calendar's frameset.
constexpr const char* kTopBar = R"HTML(<html><head><LINK REL=stylesheet HREF='kv.css'>
<script>
var g_nYear = 2000, g_nMonth = 1, g_nDay = 1, g_bWeek = false;
function data() { return parent.frames[0]; }
function initCombo_Day() { var s = document.getElementById('selDay'); s.options.length = 0;
  for (var i = 1; i <= data().getMonthLength(g_nYear, g_nMonth); ++i) s.options[s.options.length] = new Option(i, i);
  s.selectedIndex = g_nDay - 1; }
function initCombo_Month() { var s = document.getElementById('selMonth'); s.options.length = 0;
  for (var i = 1; i <= 12; ++i) s.options[s.options.length] = new Option(data().getMonthName(i), i);
  s.selectedIndex = g_nMonth - 1; }
function initCombo_Year() { var s = document.getElementById('selYear'); s.options.length = 0;
  for (var i = g_nYear - 10; i <= g_nYear + 10; ++i) s.options[s.options.length] = new Option(i, i);
  s.selectedIndex = 10; }
function updateWeekNumber() { var d = new Date(g_nYear, g_nMonth - 1, g_nDay); var j = new Date(g_nYear, 0, 1);
  document.getElementById('tWeek').value = 'Week ' + (Math.floor(((d - j) / 86400000 + j.getDay()) / 7) + 1); }
function updateAll() { initCombo_Year(); initCombo_Month(); initCombo_Day(); updateWeekNumber();
  if (parent.frames[2] && parent.frames[2].showDate) parent.frames[2].showDate(g_nYear, g_nMonth, g_nDay);
  if (parent.frames[3] && parent.frames[3].showDate) parent.frames[3].showDate(g_nYear, g_nMonth, g_nDay); }
function showDate(nYear, nMonth, nDay, bInit) { g_nYear = nYear; g_nMonth = nMonth; g_nDay = nDay; updateAll(); }
function goDay(n) { var d = new Date(g_nYear, g_nMonth - 1, g_nDay + n); showDate(d.getFullYear(), d.getMonth() + 1, d.getDate()); }
function goMonth(n) { var d = new Date(g_nYear, g_nMonth - 1 + n, 1); showDate(d.getFullYear(), d.getMonth() + 1, Math.min(g_nDay, data().getMonthLength(d.getFullYear(), d.getMonth() + 1))); }
function goYear(n) { goMonth(12 * n); }
function goToday() { var d = new Date(); showDate(d.getFullYear(), d.getMonth() + 1, d.getDate()); }
function setMode() { g_bWeek = !g_bWeek; if (parent.frames[2] && parent.frames[2].setMode7) parent.frames[2].setMode7(g_bWeek); }
function setMode731() { setMode(); }
function onChange_Day() { showDate(g_nYear, g_nMonth, document.getElementById('selDay').selectedIndex + 1); }
function onChange_Month() { goMonth(document.getElementById('selMonth').selectedIndex + 1 - g_nMonth); }
function onChange_Year() { goYear(document.getElementById('selYear').selectedIndex - 10); }
</script></head>
<body class=winDialog topmargin=2 leftmargin=2><table border=0 cellspacing=1 cellpadding=0><tr>
<td><input type=button class=flatButton id=goDayLeft value='<<' onclick='goDay(-1)'></td><td><select id=selDay onchange='onChange_Day()'></select></td><td><input type=button class=flatButton id=goDayRight value='>>' onclick='goDay(1)'></td>
<td><input type=button class=flatButton id=goMonthLeft value='<<' onclick='goMonth(-1)'></td><td><select id=selMonth onchange='onChange_Month()'></select></td><td><input type=button class=flatButton id=goMonthRight value='>>' onclick='goMonth(1)'></td>
<td><input type=button class=flatButton id=goYearLeft value='<<' onclick='goYear(-1)'></td><td><select id=selYear onchange='onChange_Year()'></select></td><td><input type=button class=flatButton id=goYearRight value='>>' onclick='goYear(1)'></td>
<td><input type=text id=tWeek size=8 readonly></td><td><input type=button class=flatButton id=View value='View' onclick='updateAll()'></td>
<td><input type=button class=flatButton id=Mode value='Mode' onclick='setMode()'></td><td><input type=button class=flatButton id=Today value='Today' onclick='goToday()'></td>
</tr></table></body></html>
)HTML";

// Draws a month as a table seven days wide. Grey cells fill the days before the 1st: if it falls
// on a Wednesday, three are written, and day 4 ends the row because (3 + 4) % 7 is 0. A click on a
// day calls showDate in frame 1, which comes back here and redraws. Tasks appear if their InMView
// flag is set, and their notes pass through textContent, so markup in them shows as text.
// Thanksgiving is the Thursday between November 22 and 28. The percent signs are single, so this
// text must not be used as a format.
constexpr const char* kMonthBar = R"HTML(<html><head><LINK REL=stylesheet HREF='kv.css'>
<script>
var g_nYear = 0, g_nMonth = 0, g_nDay = 0, g_b7 = false;
function data() { return parent.frames[0]; }
function getUSHoliday(nYear, nMonth, nDay) {
  if (nMonth == 1 && nDay == 1) return "New Year's Day";
  if (nMonth == 7 && nDay == 4) return 'Independence Day';
  if (nMonth == 12 && nDay == 25) return 'Christmas Day';
  var w = new Date(nYear, nMonth - 1, nDay).getDay();
  if (nMonth == 11 && w == 4 && nDay > 21 && nDay <= 28) return 'Thanksgiving Day';
  return null; }
function getCanadianHolidays(nYear, nMonth, nDay) { if (nMonth == 7 && nDay == 1) return 'Canada Day'; return null; }
function getJewishHolidays(nYear, nMonth, nDay) { return null; }
function getHoliday(nYear, nMonth, nDay) { var d = data(), s = null;
  if (d.g_bUSHolidays) s = getUSHoliday(nYear, nMonth, nDay);
  if (!s && d.g_bCanHolidays) s = getCanadianHolidays(nYear, nMonth, nDay);
  if (!s && d.g_bJewishHolidays) s = getJewishHolidays(nYear, nMonth, nDay);
  return s; }
function formatDay(nYear, nMonth, nDay) { var d = data();
  var cls = (nDay == g_nDay) ? 'tdMBCellActive' : 'tdMBCell';
  var s = "<td class=" + cls + " valign=top onclick='parent.frames[1].showDate(" + nYear + "," + nMonth + "," + nDay + ")'><div class=tdMBDay>" + nDay + "</div>";
  var h = getHoliday(nYear, nMonth, nDay); if (h) s += "<div class=tdMBHoliday>" + h + "</div>";
  var a = d.getTasksForDay(nYear, nMonth, nDay, true);
  if (a) for (var i = 0; i < a.length; ++i) if (a[i].InMView) s += showTask(a[i]);
  return s + '</td>'; }
function showTask(oTask) { var t = document.createElement('div'); t.textContent = oTask.Note;
  return "<div class=tdMBTask style='color:" + oTask.Color + "'>" + t.innerHTML + '</div>'; }
function DeactivateTask() {}
function formatMonth(nYear, nMonth) { var d = data();
  var s = "<table width=100% border=1 cellspacing=0><tr>";
  var names = ['Sun','Mon','Tue','Wed','Thu','Fri','Sat'];
  for (var i = 0; i < 7; ++i) s += '<td class=tdMBHeader>' + names[i] + '</td>';
  s += '</tr><tr>';
  var first = new Date(nYear, nMonth - 1, 1).getDay(), n = d.getMonthLength(nYear, nMonth);
  for (var i = 0; i < first; ++i) s += '<td class=tdMBCellGrayed></td>';
  for (var day = 1; day <= n; ++day) { s += formatDay(nYear, nMonth, day); if ((first + day) % 7 == 0) s += '</tr><tr>'; }
  return s + '</tr></table>'; }
function refreshView() { if (g_nYear) document.body.innerHTML = formatMonth(g_nYear, g_nMonth); }
function showDate(nYear, nMonth, nDay) { g_nYear = nYear; g_nMonth = nMonth; g_nDay = nDay; refreshView(); }
function setMode7(b) { g_b7 = b; refreshView(); }
</script></head><body></body></html>
)HTML";

// Lists one day: a heading with the date and a diary button, then a row per task in the order
// getTasksForDay returns them, ticklers first. A tickler has all four time values at zero and
// shows no time; 9, 5, 10 and 30 give "09:05 - 10:30". Flags turn into pictures named after them,
// so done.png, recur.png, alarm.png, InMView.png and exec.png have to lie beside the page.
// getTasksForDay returns null for a day without tasks, hence the test before the loop. The diary
// button asks frame 0, which shows an alert if there is text.
constexpr const char* kDayBar = R"HTML(<html><head><LINK REL=stylesheet HREF='kv.css'>
<script>
function data() { return parent.frames[0]; }
function ApplyColorToCells(oRow, sColor) { for (var i = 0; i < oRow.cells.length; ++i) oRow.cells[i].style.color = sColor; }
function icon(b, name) { return b ? "<img src='" + name + ".png'>" : ''; }
function formatTask(oTask) { var d = data(); var t = document.createElement('div'); t.textContent = oTask.Note;
  var time = d.IsTickler(oTask) ? '' : d.formatTime(oTask.Hb, oTask.Mb) + ' - ' + d.formatTime(oTask.He, oTask.Me);
  return "<tr style='color:" + oTask.Color + "'><td class=tdDBTime>" + time + "</td><td class=tdDBSign>" + icon(oTask.Done, 'done') +
    icon(oTask.Reccur, 'recur') + icon(oTask.Alarm, 'alarm') + icon(oTask.InMView, 'InMView') + icon(oTask.Exec, 'exec') +
    "</td><td class=tdDBName>" + t.innerHTML + '</td></tr>'; }
function showTask(oTask) { return formatTask(oTask); }
function showDate(nYear, nMonth, nDay) { var d = data();
  var s = "<table width=100% border=0 cellspacing=0><tr><td class=tdDBDate colspan=3>" + d.formatDate(nYear, nMonth, nDay) +
    " <img src='btnDiary.png' onclick='parent.frames[0].showDiaryMessage(" + nYear + "," + nMonth + "," + nDay + ")'></td></tr>";
  var a = d.getTasksForDay(nYear, nMonth, nDay, true);
  if (a) for (var i = 0; i < a.length; ++i) s += showTask(a[i]);
  document.body.innerHTML = s + '</table>'; }
</script></head><body></body></html>
)HTML";

// A click climbs to the nearest row with an id and loads the page of that number: row 7 opens
// 7.htm, while an id ending in _hid opens a blank page. For a field in a form, onClickFormSG
// climbs on to the enclosing DIV: row 9 inside 7_children loads 7.htm and then has UpdateField
// mark h_9 there. Activate keeps the cell's class in kvClass so that Deactivate can restore it.
// Enter toggles a container, Right opens it, Left closes it, Up and Down move between rows. This
// is a format, so a literal percent sign added here must be doubled.
constexpr const char* kSelectorHead = R"HTML(<html><head>
<style>
DIV.divSelector, TABLE.tSelector {%s}
DIV.divActive, TABLE.tActive {%s}
TD.tdSelector {%s border-style:solid; border-width:0px 0px 0px 1px; border-left-color:%s; border-right-color:%s; border-top-color:%s; border-bottom-color:%s; cursor:default;}
TD.tdSelectorNoBorder {%s border:0px solid %s; cursor:default;}
TD.tdActive {%s border:0px solid %s;}
TD.tdPlus {FONT-FAMILY:Courier New; FONT-SIZE:8pt; cursor:default; width:16px;}
</style>
<script src='Data.js'></script>
<script>
var g_oActive = null;
function getTD(o) { while (o && o.tagName != 'TD') o = o.parentNode; return o; }
function getParentTD(o) { o = getTD(o); return o ? getTD(o.parentNode) : null; }
function MakeID(s) { s = '' + s; return s.length > 4 && s.substr(s.length - 4) == '_hid' ? s.substr(0, s.length - 4) : s; }
// The row of an item: the nearest one with an id (a line's cells sit in a table of their own).
function getRow(o) { while (o && !(o.tagName == 'TR' && o.id)) o = o.parentNode; return o; }
function getBmpName(oImg) { var s = oImg.src; return s.substr(s.lastIndexOf('/') + 1); }
function isExpanded(oRow) { var d = document.getElementById(MakeID(oRow.id) + '_children'); return d != null && d.style.display != 'none'; }
function HasColumns(oRow) { return oRow && oRow.cells && oRow.cells.length > 3; }
function onExpand(oRow) {
  oRow = getRow(oRow); if (!oRow) return;
  var id = MakeID(oRow.id), d = document.getElementById(id + '_children'), img = document.getElementById('img' + id);
  if (!d) return;
  d.style.display = d.style.display == 'none' ? '' : 'none';
  if (!img) return;
  var n = getBmpName(img);
  if (n == '%s') img.src = '%s'; else if (n == '%s') img.src = '%s';
  else if (n == '%s') img.src = '%s'; else if (n == '%s') img.src = '%s';
}
function Deactivate() { if (g_oActive) g_oActive.className = g_oActive.getAttribute('kvClass'); g_oActive = null; }
function Activate(oTD) { Deactivate(); if (!oTD) return; oTD.setAttribute('kvClass', oTD.className); oTD.className = 'tdActive'; g_oActive = oTD; }
function viewFrame() {
  try { var f = parent.document.getElementById('FrameView'); if (f) return f; } catch (e) {}
  return null;
}
function showDATA(id, sField) {
  var url = (id === false || id == null || ('' + id).match(/_hid$/)) ? 'about:blank' : MakeID(id) + '.htm';
  var f = viewFrame();
  if (f) { var base = location.href.substr(0, location.href.lastIndexOf('/') + 1);
    f.src = url == 'about:blank' ? url : base + url;
    if (sField) f.onload = function() { try { f.contentWindow.UpdateField(sField); } catch (e) {} };
  } else window.open(url, 'FrameView');
}
function ActivateView(oTD) { Activate(oTD); var r = getRow(oTD); showDATA(r ? r.id : false, null); }
function ActivateParentView(oTD) { var r = getRow(oTD); var p = r ? getParentTD(r) : null; if (p) ActivateView(p); }
function onClickSG(oTD) { ActivateView(getTD(oTD)); }
function onClickFormSG(oTD) { oTD = getTD(oTD); Activate(oTD); var r = getRow(oTD);
  var o = r; while (o && !(o.id && o.id.match(/_children$/))) o = o.parentNode;
  var form = o ? MakeID(o.id.replace(/_children$/, '')) : null;
  showDATA(form, r ? 'h_' + MakeID(r.id) : null); }
function onKeyDown(oTD, bContainer, bNoPath) {
  var e = window.event, r = getRow(oTD); if (!e || !r) return;
  if (e.keyCode == 13 && bContainer) onExpand(r);
  else if (e.keyCode == 39 && bContainer && !isExpanded(r)) onExpand(r);
  else if (e.keyCode == 37 && bContainer && isExpanded(r)) onExpand(r);
  else if (e.keyCode == 38 || e.keyCode == 40) { var n = e.keyCode == 40 ? r.nextElementSibling : r.previousElementSibling;
    if (n && n.cells.length > 1) { n.cells[1].focus(); onClickSG(n.cells[1]); } }
}
</script>%s</head>
<body bgcolor=%s>
)HTML";

// Loaded by the selector and the calendar's data page. UpdateField gives the last marked cell its
// former colour back before it marks the next one, so a single cell is marked at a time; an
// unknown id just clears the mark. Tables whose id starts with atc_ are stretched to the window:
// with 800 by 600 pixels and a table at 20, 50 the size becomes 800 - 20 - 5 = 775 by 550, and
// never less than 0. This runs on load, on resize and after each UpdateField. The one placeholder
// is the marking colour.
constexpr const char* kDataJs = R"JS(var ActiveDIV = null;
var ActiveTD = null;
var PrevColor = '';
function isIE() { return navigator.userAgent.indexOf('MSIE') >= 0; }
function UpdateField(sField) {
  if (ActiveTD) ActiveTD.style.backgroundColor = PrevColor;
  ActiveTD = document.getElementById(sField);
  if (ActiveTD) { PrevColor = ActiveTD.style.backgroundColor; ActiveTD.style.backgroundColor = '%s'; }
  UpdateAlignedToClient();
}
function offsetOf(o, left) { var n = 0; while (o) { n += left ? o.offsetLeft : o.offsetTop; o = o.offsetParent; } return n; }
function UpdateAlignedToClient() {
  if (!document.body) return;
  var a = document.getElementsByTagName('table');
  for (var i = 0; i < a.length; ++i) {
    if (a[i].id && a[i].id.substr(0, 4) == 'atc_') {
      a[i].style.width = Math.max(0, document.body.clientWidth - offsetOf(a[i], true) - 5) + 'px';
      a[i].style.height = Math.max(0, document.body.clientHeight - offsetOf(a[i], false)) + 'px';
    }
  }
}
if (window.addEventListener) { window.addEventListener('load', UpdateAlignedToClient); window.addEventListener('resize', UpdateAlignedToClient); }
)JS";

// calendar.js must load first, as the filled-in calls use its getDay while the page is read. Days
// are keyed by number, March 5, 2024 being 20240305. addReccurance attaches to the day's latest
// task, so it has to follow that task's newTask call. getTasksForDay searches all stored days
// because a recurring task can fall on others; an unfinished tickler from an earlier date also
// shows up today. Outside IE the three bars are first sent to their Ns pages, and two delays of
// 100 ms give them time to load before showDate is called.
constexpr const char* kCalendarData = R"HTML(<html>
<!-- this page never being displayed. KV stores calendar's data here --><head>
<script src=calendar.js></script>
<script src=Data.js></script>
<script>
var rgbHighlight = '%s';
var rgbHighlightText = '%s';
var rgbBg = '%s';
var rgbTicklerBg = '%s';
var g_oDays = {};
function newTask(nYear, nMonth, nDay, sNote, sColor, nHb, nMb, nHe, nMe, bDone, bInMView, bAlarm, bExec) {
  var o = { Year: nYear, Month: nMonth, Day: nDay, Note: sNote, Hb: nHb, Mb: nMb, He: nHe, Me: nMe, Done: bDone,
            InMView: bInMView, Alarm: bAlarm, Exec: bExec, Color: sColor, Reccur: null };
  getDay(nYear, nMonth, nDay, true).Tasks.push(o);
}
function newDiary(nYear, nMonth, nDay, sText) { getDay(nYear, nMonth, nDay, true).Diary = sText; }
function addReccurance(nYear, nMonth, nDay, pReccur) {
  var o = getDay(nYear, nMonth, nDay, false);
  if (o && o.Tasks.length) o.Tasks[o.Tasks.length - 1].Reccur = pReccur;
}
function getDiaryMessage(nYear, nMonth, nDay) { var o = getDay(nYear, nMonth, nDay, false); return o ? o.Diary : null; }
function IsTaskOccurs(oTask, nYear, nMonth, nDay, bUseOldTicklers) {
  if (oTask.Year == nYear && oTask.Month == nMonth && oTask.Day == nDay) return true;
  if (bUseOldTicklers !== false && IsTickler(oTask) && !oTask.Done) {
    var t = new Date();
    if (t.getFullYear() == nYear && t.getMonth() + 1 == nMonth && t.getDate() == nDay &&
        date2index(oTask.Year, oTask.Month, oTask.Day) <= date2index(nYear, nMonth, nDay)) return true;
  }
  return oTask.Reccur ? oTask.Reccur.occursOn(nYear, nMonth, nDay) : false;
}
function getTasksForDay(nYear, nMonth, nDay, bUseOldTicklers) {
  var ticklers = [], others = [];
  for (var k in g_oDays) {
    var a = g_oDays[k].Tasks;
    for (var i = 0; i < a.length; ++i)
      if (IsTaskOccurs(a[i], nYear, nMonth, nDay, bUseOldTicklers)) (IsTickler(a[i]) ? ticklers : others).push(a[i]);
  }
  var all = ticklers.concat(others);
  return all.length ? all : null;
}
var oReccur = null;
//tasks%s
//diary%s
var g_nStartYear = %d;
var g_nStartMonth = %d;
var g_nStartDay = %d;
var g_bUSHolidays = %s;
var g_bCanHolidays = %s;
var g_bJewishHolidays = %s;
function init() { if (isIE() && parent.frames[1].setMode) parent.frames[1].setMode(); setTimeout(init2, 100); }
function init2() { parent.frames[1].showDate(g_nStartYear, g_nStartMonth, g_nStartDay, true); }
</script>
<script>
window.onload = function() {
  if (!isIE()) { parent.frames[1].location = 'NsTopBar.htm'; parent.frames[2].location = 'NsMonthBar.htm'; parent.frames[3].location = 'NsDayBar.htm'; }
  setTimeout(init, 100);
};
</script>%s</head>
<body></body></html>
)HTML";


} // namespace

// The files whose text does not depend on the exported data, as name and content. The content is
// meant to be written as it stands: the bar pages hold single percent signs, such as width=100%,
// that a format call would misread. Each bar is listed under a plain and an Ns name with the same
// text, because the data page switches its frames to the Ns names outside IE. Dropping either name
// would leave a frame without its page.
const std::vector<CHtmlFixedFile>& HtmlFixedFiles()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. calendar.js carries the recurrence rules: an Every below 1 counts as 1, and an Until
    // year before 1971 means no end. A recDayOfMonth on day 31 falls on April 30, as it is limited
    // to the month's length. recMonthly counts weeks from the 1st, so the 15th lies in Week3,
    // since floor(14 / 7) + 1 is 3.
    static const std::vector<CHtmlFixedFile> files = {
        {"calendar.js", kCalendarJs}, {"TopBar.htm", kTopBar},     {"NsTopBar.htm", kTopBar},
        {"MonthBar.htm", kMonthBar},  {"NsMonthBar.htm", kMonthBar}, {"DayBar.htm", kDayBar},
        {"NsDayBar.htm", kDayBar},
    };
    return files;
}

// Returns the page down to the opened body tag; the caller has to add the rows and the closing
// tags. The fonts are pasted between the braces of style rules, so they must be CSS declarations,
// and where more text follows in the same rule they need their closing semicolon.
std::string SelectorPageHead(const CSelectorTemplateFill& f)
{
    // The arguments follow the placeholders one by one, and a swap of two strings would compile
    // unnoticed. The border colours go in as left, right, top, bottom. The eight image names form
    // four "if shown, change to" pairs: collapsed to expanded and back, then empty to
    // emptyExpanded and back. The script compares them with the part of the image address after
    // the last slash, so they must be bare file names and equal to those ExportHtmlRow puts into
    // the rows, or a click would open the children without changing the picture.
    return FormatPageText(kSelectorHead, f.selectorFont.c_str(), f.activeFont.c_str(), f.cellFont.c_str(),
                f.cellBorderLeft.c_str(), f.cellBorder.c_str(), f.cellBorder.c_str(), f.cellBorder.c_str(),
                f.noBorderFont.c_str(), f.noBorderColor.c_str(), f.activeCellFont.c_str(),
                f.activeBorderColor.c_str(), f.collapsed.c_str(), f.expanded.c_str(), f.expanded.c_str(),
                f.collapsed.c_str(), f.empty.c_str(), f.emptyExpanded.c_str(), f.emptyExpanded.c_str(),
                f.empty.c_str(), f.charsetLine.c_str(), f.background.c_str());
}

// The colour lands between single quotes in the script and is assigned to backgroundColor, so it
// has to be a CSS colour without quotes of its own.
std::string DataScript(const std::string& highlightColor) { return FormatPageText(kDataJs, highlightColor.c_str()); }

// Tasks and diary are pasted in as finished script; nothing is quoted or escaped here, so the
// caller must do that for notes and diary texts. Both land behind a // marker on the same line,
// which means that script in them takes effect from their second line on: a fill has to begin with
// a line break or its first call is lost in the comment. The start month counts from 1, since
// getMonthName subtracts 1 before it looks up the name.
std::string CalendarDataPage(const CCalendarDataFill& f)
{
    // The order matches the placeholders from the colours at the top to the charset line at the
    // end of the head. The holiday switches are passed as the words true and false, which the
    // script reads as literals. Percent signs in a note do no harm, as the texts are arguments and
    // not part of the format.
    return FormatPageText(kCalendarData, f.highlight.c_str(), f.highlightText.c_str(), f.background.c_str(),
                f.ticklerBackground.c_str(), f.tasks.c_str(), f.diary.c_str(), f.startYear, f.startMonth,
                f.startDay, f.usHolidays ? "true" : "false", f.canadianHolidays ? "true" : "false",
                f.jewishHolidays ? "true" : "false", f.charsetLine.c_str());
}
