object A: TB
  Font.Name = 'unterminated
end
