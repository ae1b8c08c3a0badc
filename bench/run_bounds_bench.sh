#!/usr/bin/env bash
# Peak memory and time of whole runs of the program over inputs made to cost what they claim
# (tests/fixtures/make_bounded.py: the small fixtures of tests/fixtures/limites and the large
# ones it writes on demand), and over the example with each template of tests/fixtures/real
# through the long preset's calendar. Prints one line per input: the peak resident memory
# (/usr/bin/time -v), the wall time, the output's size and the first line of the outcome.
#
#   bash bench/run_bounds_bench.sh [crafted|real|all]   (default: all)
#
# QUINZENAS names another build of the program instead of building this one.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${QUINZENAS:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j 2 --target quinzenas >/dev/null
  QUINZENAS=$PWD/build/quinzenas
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
what=${1:-all}

printf '%-34s %9s %8s %9s  %s\n' input 'peak MB' 'wall s' 'out MB' outcome
# run <label> <colours> <workbook> <template>
run() {
  local dir="$work/run"
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$QUINZENAS" "$dir/quinzenas"
  cp "$2" "$dir/cores.json"
  cp "$3" "$dir/planejamento.xlsx"
  cp "$4" "$dir/modelo.pptx"
  (cd "$work" && /usr/bin/time -v "$dir/quinzenas" </dev/null >"$work/out" 2>"$work/err") || true
  local rss wall outcome out_mb
  rss=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/err")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0;
    for (i = 1; i <= n; i++) s = s * 60 + p[i]; printf "%.2f", s }' "$work/err")
  outcome=$(grep -m1 -E '^(OK!|ERRO)' "$work/out" || true)
  if [ "$outcome" = "ERRO INESPERADO:" ]; then
    outcome="$outcome $(sed -n 2p "$work/err" | cut -c1-110 || true)"
  fi
  out_mb=$( (stat -c %s "$dir/modelo_ATUALIZADO.pptx" 2>/dev/null || true) |
    awk '{ printf "%.1f", $1 / 1048576 }')
  printf '%-34s %9s %8s %9s  %s\n' "$1" "$rss" "$wall" "${out_mb:--}" "${outcome:0:150}"
}

ex=example
lim=tests/fixtures/limites
if [ "$what" = crafted ] || [ "$what" = all ]; then
  /usr/bin/python3 tests/fixtures/make_bounded.py grandes "$work/grandes" >/dev/null
  run example "$ex/cores.json" "$ex/planejamento.xlsx" "$ex/modelo.pptx"
  run ano_2326.xlsx "$ex/cores.json" "$lim/ano_2326.xlsx" "$ex/modelo.pptx"
  run ano_9999.xlsx "$ex/cores.json" "$lim/ano_9999.xlsx" "$ex/modelo.pptx"
  run cores_inicio_ano_1.json "$lim/cores_inicio_ano_1.json" "$ex/planejamento.xlsx" "$ex/modelo.pptx"
  run textos_compartilhados_1e8.xlsx "$ex/cores.json" "$work/grandes/textos_compartilhados_1e8.xlsx" "$ex/modelo.pptx"
  run celula_400mb.xlsx "$ex/cores.json" "$work/grandes/celula_400mb.xlsx" "$ex/modelo.pptx"
  run datas_textos_longos.xlsx "$ex/cores.json" "$lim/datas_textos_longos.xlsx" "$ex/modelo.pptx"
  run quadrantes_1e6.xlsx "$ex/cores.json" "$work/grandes/quadrantes_1e6.xlsx" "$ex/modelo.pptx"
  run slide_510mb.pptx "$ex/cores.json" "$ex/planejamento.xlsx" "$work/grandes/slide_510mb.pptx"
  run entradas_100000.pptx "$ex/cores.json" "$ex/planejamento.xlsx" "$work/grandes/entradas_100000.pptx"
  run entradas_300000.pptx "$ex/cores.json" "$ex/planejamento.xlsx" "$work/grandes/entradas_300000.pptx"
  run imagem_crc_errado.pptx "$ex/cores.json" "$ex/planejamento.xlsx" "$lim/imagem_crc_errado.pptx"
  run ids_no_limite.pptx "$ex/cores.json" "$ex/planejamento.xlsx" "$lim/ids_no_limite.pptx"
  run cores_300mb.json "$work/grandes/cores_300mb.json" "$ex/planejamento.xlsx" "$ex/modelo.pptx"
  run slide_15mb.pptx "$ex/cores.json" "$ex/planejamento.xlsx" "$work/grandes/slide_15mb.pptx"
fi
if [ "$what" = real ] || [ "$what" = all ]; then
  # The long preset: 2,000 fortnights, the most a run makes, from the example's first date.
  /usr/bin/python3 - "$ex/cores.json" "$work/cores_longo.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
doc["quinzena"] = {"duracao_dias": 1, "data_inicio": "2021-08-23", "numero_inicial": 2}
json.dump(doc, open(sys.argv[2], "w", encoding="utf-8"), indent=2)
PY
  for t in tests/fixtures/real/*.pptx; do
    run "long: $(basename "$t")" "$work/cores_longo.json" "$ex/planejamento.xlsx" "$t"
  done
fi
