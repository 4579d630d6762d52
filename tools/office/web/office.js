// The office's pages: they read the JSON API and fill the page with text nodes only, so
// nothing from a record is ever taken as markup.
"use strict";

const labels = {
  length: "长", width: "宽", height: "高", leftFender: "左护栏高", rightFender: "右护栏高",
  cargoLength: "货箱长", cargoWidth: "货箱宽", weight: "整备质量",
};

function cell(row, text, cls) {
  const td = document.createElement("td");
  td.textContent = text === undefined || text === null ? "" : String(text);
  if (cls) td.className = cls;
  row.appendChild(td);
  return td;
}

function verdictClass(v) {
  return v === "合格" ? "pass" : (v === "不合格" ? "fail" : "");
}

let page = 0;

function query() {
  const params = new URLSearchParams();
  for (const name of ["plate", "serial", "vin", "lane", "verdict", "from", "to"]) {
    const v = document.getElementById(name).value.trim();
    if (v) params.set(name, v);
  }
  params.set("page", String(page));
  return params;
}

async function loadDay() {
  const response = await fetch("/api/records?" + query().toString(), { credentials: "same-origin" });
  if (!response.ok) return;
  const doc = await response.json();
  const body = document.querySelector("#records tbody");
  body.replaceChildren();
  for (const r of doc.records) {
    const row = document.createElement("tr");
    const link = document.createElement("a");
    link.href = "/record/" + encodeURIComponent(r.id);
    link.textContent = r.id;
    cell(row, "").appendChild(link);
    cell(row, r.lane);
    cell(row, r.time);
    cell(row, r.plate);
    cell(row, r.type);
    cell(row, r.length + "×" + r.width + "×" + r.height);
    for (const k of ["length", "width", "height"]) cell(row, r.verdicts[k], verdictClass(r.verdicts[k]));
    cell(row, r.uploaded ? "是" : "否");
    body.appendChild(row);
  }
  document.getElementById("pageno").textContent = String(doc.page + 1);
  document.getElementById("prev").disabled = doc.page === 0;
  document.getElementById("next").disabled = !doc.more;
}

async function loadRecord() {
  const id = decodeURIComponent(location.pathname.split("/").pop());
  const response = await fetch("/api/records/" + encodeURIComponent(id), { credentials: "same-origin" });
  if (!response.ok) { document.getElementById("title").textContent = "没有此记录"; return; }
  const r = await response.json();
  document.getElementById("title").textContent = r.id + "  " + r.plate + "  " + r.time;
  const body = document.querySelector("#values tbody");
  for (const [k, pair] of Object.entries(r.values)) {
    const row = document.createElement("tr");
    cell(row, labels[k] || k);
    cell(row, pair[0]);
    cell(row, pair[1], verdictClass(r.verdicts[k]));
    body.appendChild(row);
  }
  const pictures = document.getElementById("pictures");
  for (const src of r.pictures) {
    if (!src) continue;
    const img = document.createElement("img");
    img.src = src;
    img.alt = "";
    pictures.appendChild(img);
  }
  document.getElementById("report").href = r.report;
}

document.addEventListener("DOMContentLoaded", () => {
  const kind = document.body.dataset.page;
  if (kind === "record") { loadRecord(); return; }
  if (kind !== "day") return;
  document.getElementById("search").addEventListener("submit", (e) => { e.preventDefault(); page = 0; loadDay(); });
  document.getElementById("prev").addEventListener("click", () => { if (page > 0) { page--; loadDay(); } });
  document.getElementById("next").addEventListener("click", () => { page++; loadDay(); });
  loadDay();
  // New records of the lanes appear without a reload.
  setInterval(loadDay, 5000);
});
