#!/usr/bin/env python3
"""Writes tests/datos/paginas/guion230.fountain: a 230-scene script whose speeches, cues with
parentheticals and names already marked as continued fall at every height of a sheet, for the
suites that check where sheets are cut. The draw is seeded, so running it again gives the same
file byte for byte.

    python3 scripts/generar_guion_paginas.py [destination]
"""

import pathlib
import random
import sys

ESCENAS = 230
SEMILLA = 230

LUGARES = ["CASA DE NURIA", "COCINA", "PASILLO", "COMISARÍA", "PUERTO", "BAR EL FARO",
           "CALLE MAYOR", "AZOTEA", "COCHE DE ANA", "ESTACIÓN", "HOSPITAL", "PLAYA"]
MOMENTOS = ["DÍA", "NOCHE", "ATARDECER", "AMANECER", "MÁS TARDE"]
PERSONAJES = ["NURIA", "ANA", "LUIS", "MARTA", "TOMÁS", "INÉS", "DON ALBERTO"]
EXTENSIONES = ["", "", "", "", " (V.O.)", " (O.S.)", " (CONT'D)"]
ACOTACIONES = ["(en voz baja)", "(tragando)", "(sin mirarla)", "(a Luis)", "(riendo)",
               "(pausa)", "(para sí)", "(seca)"]
TRANSICIONES = ["CORTE A:", "FUNDIDO A:", "CORTE A:"]
PALABRAS = ("el la de que y en un una por con no se lo al como más pero sus le ya o este sí "
            "porque esta entre cuando muy sin sobre también me hasta hay donde quien desde "
            "todo nos durante todos uno les ni contra otros ese eso ante ellos esto antes "
            "algunos qué unos yo otro otras otra él tanto esa estos mucho quienes nada muchos "
            "cual poco ella estar estas algunas algo nosotros mar puerta llave noche mesa "
            "ventana carta barco tarde lluvia silencio calle mano voz").split()


def frase(azar, palabras):
    texto = " ".join(azar.choice(PALABRAS) for _ in range(palabras))
    return texto[0].upper() + texto[1:] + "."


def escena(azar, numero):
    lineas = []
    lugar = azar.choice(LUGARES)
    lineas.append(f"{azar.choice(['INT.', 'EXT.'])} {lugar} - {azar.choice(MOMENTOS)}")
    lineas.append("")
    for _ in range(azar.randint(2, 7)):
        if azar.random() < 0.4:
            # Action of one to six lines (about twelve words a line).
            lineas.append(frase(azar, azar.randint(3, 70)))
        else:
            nombre = azar.choice(PERSONAJES) + azar.choice(EXTENSIONES)
            lineas.append(nombre)
            if azar.random() < 0.45:
                lineas.append(azar.choice(ACOTACIONES))
            # Speeches of one to fifteen lines (about seven words a line).
            lineas.append(frase(azar, azar.choice([3, 6, 12, 20, 35, 60, 100])))
            if azar.random() < 0.25:
                lineas.append(azar.choice(ACOTACIONES))
                lineas.append(frase(azar, azar.randint(4, 40)))
        lineas.append("")
    if azar.random() < 0.2:
        lineas.append(azar.choice(TRANSICIONES))
        lineas.append("")
    return lineas


def main():
    raiz = pathlib.Path(__file__).resolve().parent.parent
    destino = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        raiz / "tests" / "datos" / "paginas" / "guion230.fountain")
    azar = random.Random(SEMILLA)
    lineas = ["Title: Doscientas treinta", "Author: Generado", ""]
    for numero in range(1, ESCENAS + 1):
        lineas.extend(escena(azar, numero))
    destino.parent.mkdir(parents=True, exist_ok=True)
    destino.write_text("\n".join(lineas) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
