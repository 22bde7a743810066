list = { 'fonts*', '-fonts/old*' }
