// The self-update framework, as far as Drovane uses it.
#pragma once

#import <Sparkle/SPUStandardUpdaterController.h>
