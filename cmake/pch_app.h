#pragma once
// Precompiled header of the application: Qt Core plus the widget headers most views include.
#include "pch_core.h"

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QWidget>
