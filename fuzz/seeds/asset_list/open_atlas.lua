#!/usr/bin/env lua
list = { AsAtlas { 'gfx*' }, function() _StartAtlas('open') AddTree('anim') end }
