#!/usr/bin/env python3
"""scripts/grafo_includes.py over small trees of its own: the folder graph it prints, the circles
it finds, and its exit status (1 with a circle, 0 without)."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent.parent / 'scripts' / 'grafo_includes.py'


def arbol(raiz, archivos):
    for ruta, texto in archivos.items():
        destino = pathlib.Path(raiz) / ruta
        destino.parent.mkdir(parents=True, exist_ok=True)
        destino.write_text(texto, encoding='utf-8')


def correr(raiz):
    return subprocess.run([sys.executable, str(SCRIPT), raiz], capture_output=True, text=True,
                          check=False)


class GrafoIncludes(unittest.TestCase):
    def test_capas_sin_circulo(self):
        with tempfile.TemporaryDirectory() as raiz:
            arbol(raiz, {
                'app/base/Valor.h': '#pragma once\n',
                'app/area/Vista.h': '#include "base/Valor.h"\n',
                'app/area/Vista.cpp': '#include "Vista.h"\n#include "base/Valor.h"\n',
                'app/arriba/Ventana.cpp': '#include "area/Vista.h"\n#include <QWidget>\n',
            })
            salida = correr(raiz)
            self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
            self.assertIn('area -> base (2)', salida.stdout)
            self.assertIn('arriba -> area (1)', salida.stdout)
            self.assertIn('sin circulos', salida.stdout)

    def test_un_circulo_falla(self):
        with tempfile.TemporaryDirectory() as raiz:
            arbol(raiz, {
                'app/base/Valor.h': '#include "area/Vista.h"\n',
                'app/area/Vista.h': '#include "base/Valor.h"\n',
                'app/suelta/Otra.h': '#pragma once\n',
            })
            salida = correr(raiz)
            self.assertEqual(salida.returncode, 1, salida.stdout + salida.stderr)
            self.assertNotIn('sin circulos', salida.stdout)
            self.assertIn('circulo de 2 de 3 carpetas: area base', salida.stdout)
            self.assertIn('fuera de circulos: suelta', salida.stdout)

    def test_un_encabezado_de_core_no_cuenta(self):
        # "agenda/AgendaRodaje.h" names a folder of app/ but the header is core's.
        with tempfile.TemporaryDirectory() as raiz:
            arbol(raiz, {
                'app/agenda/Generador.h': '#include "produccion/Propuesta.h"\n',
                'app/produccion/Propuesta.h': '#include "agenda/AgendaRodaje.h"\n',
                'core/agenda/AgendaRodaje.h': '#pragma once\n',
            })
            salida = correr(raiz)
            self.assertEqual(salida.returncode, 0, salida.stdout + salida.stderr)
            self.assertNotIn('produccion -> agenda', salida.stdout)


if __name__ == '__main__':
    unittest.main()
