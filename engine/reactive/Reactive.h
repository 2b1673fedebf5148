#pragma once
// Everything of the reactive module in one include.
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/CombineLatest.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Subscription.h"
