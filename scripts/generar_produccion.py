#!/usr/bin/env python3
"""Writes the production fixture: a local script (".guion") of N scenes with a breakdown.

Every scene has a heading, action, two or three speaking characters and breakdown elements
(cast, props, wardrobe, vehicles, a location) that point to a shared catalogue; cast items carry
their ID numbers and performers. The shooting calendar starts on a Monday with Sundays off and
no scene scheduled, so every strip waits in the unscheduled column. The output is the same on
every run (a fixed seed), so the file can be checked in and regenerated.

Usage: scripts/generar_produccion.py [escenas] [salida]
       (defaults: 230, tests/datos/produccion/produccion<escenas>.guion)
"""
import os
import random
import sys
from xml.sax.saxutils import quoteattr, escape

escenas = int(sys.argv[1]) if len(sys.argv) > 1 else 230
raiz = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
salida = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
    raiz, "tests", "datos", "produccion", f"produccion{escenas}.guion")
azar = random.Random(20261215)

personajes = ["ANA", "LUIS", "MARTA", "JULIO", "ELENA", "TOMÁS", "SARA", "PABLO", "INÉS",
              "DIEGO", "LUCÍA", "RAMÓN"]
actores = ["Lucía Gómez", "Pedro Sanz", "Carmen Ruiz", "Jorge Vidal", "Nuria Peña", "Raúl Mora",
           "Olga Prieto", "Iván Lara", "Berta Gil", "Hugo Sáez", "Alba Roca", "Félix Ortiz"]
lugares = ["CASA DE ANA", "COCINA", "CALLE MAYOR", "ESTACIÓN", "PLAYA", "OFICINA", "BAR EL PUERTO",
           "HOSPITAL", "COCHE DE LUIS", "MERCADO", "AZOTEA", "BOSQUE", "COMISARÍA", "MUELLE"]
momentos = ["DÍA", "NOCHE", "TARDE", "AMANECER"]
utileria = ["MALETA", "LLAVES", "CARTA", "TELÉFONO", "PARAGUAS", "LINTERNA", "MAPA", "CÁMARA"]
vestuario = ["ABRIGO ROJO", "UNIFORME", "VESTIDO AZUL", "TRAJE GRIS"]
vehiculos = ["FURGONETA", "BICICLETA", "TAXI"]

catalogo = []


def item(categoria, nombre, **extra):
    ident = f"cat-{len(catalogo) + 1:04d}"
    catalogo.append(dict(id=ident, categoria=categoria, nombre=nombre, **extra))
    return ident


reparto = {p: item("Reparto", p, personajeId=str(i + 1), actor=actores[i])
           for i, p in enumerate(personajes)}
props = {u: item("Props", u) for u in utileria}
ropa = {v: item("Wardrobe", v) for v in vestuario}
coches = {v: item("Vehículos", v) for v in vehiculos}
sitios = {l: item("Locaciones", l) for l in lugares}

frases = ["Cierra la puerta.", "No pienso volver.", "¿Dónde estabas anoche?",
          "Ya es tarde para eso.", "Mírame cuando te hablo.", "Tenemos que irnos ahora.",
          "Lo sabía desde el principio.", "Nadie tiene por qué enterarse."]
acciones = ["entra despacio y deja la {p} sobre la mesa.", "mira por la ventana; llueve.",
            "busca la {p} en todos los cajones.", "se sienta sin quitarse el abrigo.",
            "camina hacia el fondo sin mirar atrás."]

lineas = []
for n in range(1, escenas + 1):
    lugar = lugares[(n * 7) % len(lugares)]
    momento = momentos[(n * 3) % len(momentos)]
    prefijo = "EXT." if lugar in ("CALLE MAYOR", "PLAYA", "AZOTEA", "BOSQUE", "MUELLE") else "INT."
    hablan = azar.sample(personajes, 2 + n % 2)
    prop = azar.choice(utileria)
    elementos = []
    for p in hablan:
        elementos.append(("Reparto", reparto[p], p))
    elementos.append(("Props", props[prop], prop))
    if n % 3 == 0:
        v = azar.choice(vestuario)
        elementos.append(("Wardrobe", ropa[v], v))
    if n % 5 == 0:
        c = azar.choice(vehiculos)
        elementos.append(("Vehículos", coches[c], c))
    lineas.append(("scene_heading", f"{prefijo} {lugar} - {momento}",
                   dict(locacionCatalogoId=sitios[lugar], resumen=f"Escena {n}"), elementos))
    lineas.append(("action", f"{hablan[0].capitalize()} " + azar.choice(acciones).format(
        p=prop.lower()), {}, []))
    for p in hablan:
        lineas.append(("character", p, {}, []))
        lineas.append(("dialogue", azar.choice(frases), {}, []))

partes = ['<?xml version="1.0" encoding="UTF-8"?>',
          '<Guion version="1" plataforma="linux">',
          f'  <Metadatos titulo={quoteattr(f"Producción de {escenas} escenas")} autor="Prueba"/>',
          '  <Calendario fechaInicioProd="2026-12-07" jornadaHoras="10" comidaMinutos="60" '
          'metaOctavos="40" diasLibresSemana="0"/>',
          '  <CatalogoDesglose>']
for c in catalogo:
    atributos = " ".join(f"{k}={quoteattr(v)}" for k, v in c.items())
    partes.append(f"    <Item {atributos}/>")
partes.append("  </CatalogoDesglose>")
partes.append("  <Contenido>")
elemento = 0
for tipo, texto, extra, elementos in lineas:
    atributos = " ".join(f"{k}={quoteattr(v)}" for k, v in extra.items())
    cabeza = f'    <Elemento tipo="{tipo}"' + (f" {atributos}" if atributos else "") + ">"
    cuerpo = f"<Texto>{escape(texto)}</Texto>"
    if elementos:
        items = []
        for categoria, catalogoId, nombre in elementos:
            elemento += 1
            items.append(f'        <Item id="el-{elemento:05d}" catalogoId="{catalogoId}" '
                         f'categoria={quoteattr(categoria)} texto={quoteattr(nombre)}/>')
        partes.append(cabeza + cuerpo + "\n      <ElementosDesglose>\n" + "\n".join(items)
                      + "\n      </ElementosDesglose>\n    </Elemento>")
    else:
        partes.append(cabeza + cuerpo + "</Elemento>")
partes.append("  </Contenido>")
partes.append("</Guion>")

os.makedirs(os.path.dirname(salida), exist_ok=True)
with open(salida, "w", encoding="utf-8") as f:
    f.write("\n".join(partes) + "\n")
print(salida)
