#!/usr/bin/env python3
"""Prints which app/ folders include which, and the circles among them.

Each line "a -> b (n)" says n files under app/a include a header under app/b. Headers found
under core/ are left out: core does not include app. Then every strongly connected group of
folders (folders that reach each other through includes) is printed as a circle, with the
count of folders caught in one. The exit status is 1 when there is a circle, 0 when there is
none (docs/capas.md).

Usage: scripts/grafo_includes.py [repo root]   (the root defaults to this script's repo)
"""
import os
import re
import sys
from collections import defaultdict

raiz = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
app = os.path.join(raiz, "app")
patron = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

carpetas = sorted(d for d in os.listdir(app) if os.path.isdir(os.path.join(app, d)))
aristas = defaultdict(int)
for carpeta in carpetas:
    for base, _, archivos in os.walk(os.path.join(app, carpeta)):
        for nombre in archivos:
            if not nombre.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(base, nombre), encoding="utf-8", errors="replace") as f:
                texto = f.read()
            for ruta in patron.findall(texto):
                if "/" not in ruta:
                    continue
                destino = ruta.split("/", 1)[0]
                if destino == carpeta or destino not in carpetas:
                    continue
                if not os.path.exists(os.path.join(app, ruta)):
                    continue  # same folder name under core/ (agenda/AgendaRodaje.h)
                aristas[(carpeta, destino)] += 1

for (a, b), n in sorted(aristas.items()):
    print(f"{a} -> {b} ({n})")

# Tarjan's strongly connected components.
vecinos = defaultdict(list)
for a, b in aristas:
    vecinos[a].append(b)
indice, bajo, pila, en_pila, grupos = {}, {}, [], set(), []
contador = [0]


def visitar(v):
    indice[v] = bajo[v] = contador[0]
    contador[0] += 1
    pila.append(v)
    en_pila.add(v)
    for w in vecinos[v]:
        if w not in indice:
            visitar(w)
            bajo[v] = min(bajo[v], bajo[w])
        elif w in en_pila:
            bajo[v] = min(bajo[v], indice[w])
    if bajo[v] == indice[v]:
        grupo = []
        while True:
            w = pila.pop()
            en_pila.discard(w)
            grupo.append(w)
            if w == v:
                break
        grupos.append(sorted(grupo))


sys.setrecursionlimit(10000)
for c in carpetas:
    if c not in indice:
        visitar(c)

circulos = [g for g in grupos if len(g) > 1]
print()
if not circulos:
    print("sin circulos")
for g in sorted(circulos, key=len, reverse=True):
    print(f"circulo de {len(g)} de {len(carpetas)} carpetas: " + " ".join(g))
for c in carpetas:
    if any(c in g for g in circulos):
        continue
    print(f"fuera de circulos: {c}")

sys.exit(1 if circulos else 0)
