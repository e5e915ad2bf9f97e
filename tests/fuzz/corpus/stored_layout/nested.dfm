object A: T
object B: T
object C: T
object D: T
end
end
end
end
