object A: TB
  S = 'x'#13#10'y' + 'z'
  N = -$7FFFFFFF
  E = [a, b]
  B = True
  object C: TD
  end
end
